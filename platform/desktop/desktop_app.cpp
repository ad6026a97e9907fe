#include "desktop_app.h"

#include "display_loss.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/store_manager.h"
#include "quarn/kernel/impl/video_start.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os.h"
#include "quarn/os/os_ios.h"
#include "quarn/os/os_sys.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/systems/loop.h"
#include "quarn/systems/values.h"
#include "save_folder_lock.h"
#include "screenshot.h"
#include "start_steps.h"
#include "velmora/app/app_init.h"
#include "velmora/app/game.h"
#include "velmora/app/game_options.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/demo/board_demo.h"
#include "velmora/demo/engine_demo.h"
#include "velmora/demo/menu_dialogs_demo.h"
#include "velmora/demo/shop_dialogs_demo.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/save_file.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/widgets/cross_promo.h"
#include "velmora/widgets/more_games.h"
#include "velmora/widgets/shell_settings.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace quarn::desktop {

namespace {

// The tablet's frame timer ticked every 16 ms.
constexpr auto k_frame_period = std::chrono::milliseconds(16);
constexpr std::uint32_t k_headless_frames = 180;
// The debug key that switches design mode.
constexpr auto k_design_mode_key = static_cast<key::KeyType>(0x58); // F12
// How long a second copy waits for the running one to take its address; the
// running copy reads once a frame, or every tenth of a second while minimised.
constexpr auto k_handover_wait = std::chrono::seconds(5);
constexpr const char* k_handed_over = "Velmora is already running; the address went to it.";

// A save found no room on the disk during this run.
bool g_no_room = false;

// The first save that finds no room on the disk: the player hears of it once,
// in a box beside the window (headless on standard error alone), as of a
// folder where nothing can be saved; the run then ends with exit 1.
void TellNoRoom(const std::string& reason)
{
    g_no_room = true;
    const std::string text = "Your progress cannot be saved - " + reason
        + ".\nFree some space on that disk: the game tries again at its next save.";
    if (kernel::log.available())
        kernel::log->Error("Error: %s", text.c_str());
    if (os::sys.available())
        os::sys->PopupMessage(sys::message_warning, text.c_str(), "Velmora");
}

// The life-cycle events SDL reported while the kernel pumped its events, in
// their order. A flood of focus changes in one frame drops its oldest ones: the
// latest decide whether the application is active.
std::array<AppEvent, 16> g_app_events;
std::size_t g_app_event_count = 0;

int WatchWindow(void*, SDL_Event* event)
{
    CDesktopApp::QueueAppEvent(*event);
    return 0;
}

bool IsNumber(const char* text)
{
    if (!*text)
        return false;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return false;
    }
    return true;
}

// A count option's value: a whole number that fits 32 bits. A sign, a fraction or
// text is refused, never read as 0 or wrapped around.
bool ReadCount(const char* option, const char* text, std::uint32_t& out)
{
    if (IsNumber(text)) {
        errno = 0;
        const unsigned long long value = std::strtoull(text, nullptr, 10);
        if (errno == 0 && value <= UINT32_MAX) {
            out = static_cast<std::uint32_t>(value);
            return true;
        }
    }
    std::fprintf(
        stderr, "velmora: %s takes a whole number from 0 to %u, not '%s'\n", option, UINT32_MAX, text);
    return false;
}

void PrintUsage(std::FILE* out = stderr)
{
    std::fprintf(out,
        "usage: velmora [--headless] [--frames N] [--frame-ms N] [--screenshot FILE] "
        "[--design-mode] [--level N] [--engine-demo] [--menu-dialogs] [--shop-dialogs] "
        "[--help] [velmora:ADDRESS]\n");
}

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Whether SDL_VIDEODRIVER names the driver, in its comma-separated list.
bool AskedForDriver(const char* driver)
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked)
        return false;
    const std::string list = std::string(",") + asked + ",";
    return list.find(std::string(",") + driver + ",") != std::string::npos;
}

// The pressure at which the memory warning is raised: the settings' megabytes
// ("Warning" of "MemoryCleanupMB").
CMemoryWarnings::Settings MemoryWarningSettings()
{
    CMemoryWarnings::Settings settings;
    const int megabytes = CShellSettings::Get().GetInt("MemoryCleanupMB", "Warning", 128);
    settings.low_bytes = static_cast<std::uint64_t>(megabytes > 0 ? megabytes : 0) << 20;
    return settings;
}

// The save folder the engine's store will choose, found before the engine
// starts (the OS services and a store of the game's record, made and let go);
// empty when it cannot be found.
std::string FindSaveFolder()
{
    std::string folder;
    try {
        const engine::ini record = MakeGameIni(1.0f);
        os::Create();
        kernel_impl::IStoreManager::Ini ini;
        ini.location = record.kernel.store_location;
        ini.store_folder_in_exec = record.kernel.store_exec_folder.str();
        ini.store_folder_in_work = record.kernel.store_work_folder.str();
        const core::static_interface<kernel_impl::IStoreManager> store = kernel_impl::CreateStore(ini);
        folder = store->GetStore()->GetFolder();
        store->Destroy();
    } catch (...) {
        folder.clear(); // the engine's start-up tells what is wrong
    }
    if (os_impl::os_services_provider.available())
        os::Destroy();
    return folder;
}

} // namespace

// The refusal of an argument that stands where the address a link opened does,
// for a message box (which wraps no line): control characters shown as '?', a
// long one cut.
std::string RefusedLinkText(const std::string& arg)
{
    constexpr std::size_t k_longest = 80;
    std::string shown = arg.substr(0, k_longest);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    if (arg.size() > k_longest)
        shown += "...";
    return "Velmora cannot open the link \"" + shown
        + "\":\nthe game opens with one address, which begins with velmora:\nand holds no blank or control "
          "character.";
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    options.headless = !HasDisplay();
    // A refused address, said once the options tell whether there is a window.
    std::string refused_link;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The value after an option that takes one; null (and said) when there is none.
        const auto value = [&]() -> const char* {
            if (i + 1 < argc)
                return argv[++i];
            std::fprintf(stderr, "velmora: %s needs a value after it\n", arg.c_str());
            return nullptr;
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" || arg == "--frame-ms") {
            const char* text = value();
            if (!text || !ReadCount(arg.c_str(), text, arg == "--frames" ? options.frames : options.frame_ms))
                return false;
        } else if (arg == "--screenshot") {
            const char* text = value();
            if (!text)
                return false;
            // The engine enters its content folder: a relative path is taken from here.
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(text, error);
            options.screenshot = error ? text : absolute.lexically_normal().string();
        } else if (arg == "--design-mode") {
            options.design_mode = true;
        } else if (arg == "--level") {
            const char* text = value();
            if (!text)
                return false;
            if (!IsNumber(text)) {
                std::fprintf(stderr, "velmora: --level takes a level number, not '%s'\n", text);
                PrintUsage();
                return false;
            }
            const unsigned long long level = std::strtoull(text, nullptr, 10);
            options.play_level = true;
            // Past every level anyway; the board refuses it with the range.
            options.level = static_cast<std::uint32_t>(std::min<unsigned long long>(level, UINT32_MAX));
        } else if (arg == "--engine-demo") {
            options.engine_demo = true;
        } else if (arg == "--menu-dialogs") {
            options.menu_dialogs = true;
        } else if (arg == "--shop-dialogs") {
            options.shop_dialogs = true;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            options.help = true;
            return true;
        } else if (!arg.empty() && arg[0] != '-') {
            if (options.address.empty() && refused_link.empty() && CAddressListener::IsGameAddress(arg))
                options.address = arg;
            else if (refused_link.empty())
                refused_link = arg;
        } else {
            std::fprintf(stderr, "velmora: unknown argument '%s'\n", arg.c_str());
            PrintUsage();
            return false;
        }
    }
    if (!refused_link.empty()) {
        std::fprintf(stderr,
            "velmora: the game opens with one address, which begins with velmora: and holds no blank or "
            "control character.\n");
        PrintUsage();
        // Started by a link the desktop opened, the copy has no console: in a
        // window the box says why nothing opens.
        if (!options.headless)
            CMessageBoxes::Show("Velmora", RefusedLinkText(refused_link));
        return false;
    }
    if (options.headless && options.frames == 0)
        options.frames = k_headless_frames;
    return true;
}

bool OpenDisplay(Options& options)
{
    if (options.headless)
        return true;
    std::string driver;
    // SDL falls back to a driver without a window when the display cannot be
    // opened; a player would get an invisible game. A display that dropped the
    // open may take the next, so such a fall-back is tried again too.
    const kernel_impl::VideoStart video = kernel_impl::StartVideo([&driver](std::string& why) {
        const char* current = SDL_GetCurrentVideoDriver();
        driver = current ? current : "";
        why = "no window can be opened there";
        return AskedForDriver(driver.c_str()) || (driver != "offscreen" && driver != "dummy");
    });
    if (video.started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The window is opened later, by this driver alone: a display that stops
        // taking connections meanwhile fails the start instead of falling back.
        if (!AskedForDriver(driver.c_str()))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        if (video.tries > 1)
            options.display_retried = "Display check: opened at try " + std::to_string(video.tries)
                + "; the try before: " + video.failure;
        return true;
    }
    const std::string displays = kernel_impl::NamedDisplays();
    std::fprintf(stderr,
        "velmora: the display %s cannot be opened: %s. Start with --headless to run without a window.\n",
        displays.empty() ? "(none named)" : displays.c_str(), video.failure.c_str());
    return false;
}

CDesktopApp::CDesktopApp(const Options& options)
    : _options(options)
{
    // A copy opened with an address while the game runs hands it over and ends
    // before it starts anything.
    if (!_options.address.empty()) {
        const std::string folder = FindSaveFolder();
        if (!folder.empty()
            && CAddressListener::HandOver(folder, _options.address, k_handover_wait, _handover_error)) {
            std::printf("%s\n", k_handed_over);
            _handed_over = true;
            _folder_busy = true;
            return;
        }
    }
    if (_options.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Nobody hears a run without a window: it plays through SDL's silent
        // device, which every machine has (SDL_AUDIODRIVER still chooses).
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    } else {
        _message_boxes = std::make_unique<CMessageBoxes>();
    }
    // The folder is locked before the log opens there: a refused copy must not
    // truncate the log of the copy that has the folder.
    _ini.kernel.claim_save_folder = [this](const char* folder) {
        CStartSteps::Pass("the save folder found");
        _save_lock = std::make_unique<CSaveFolderLock>(folder);
        if (_save_lock->state() != CSaveFolderLock::busy)
            return true;
        // The copy that has the folder takes the address; this one only starts
        // far enough to end cleanly, and shows nothing meanwhile.
        if (!_options.address.empty()) {
            _handed_over
                = CAddressListener::HandOver(folder, _options.address, k_handover_wait, _handover_error);
            if (_handed_over) {
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
                setenv("SDL_AUDIODRIVER", "dummy", 1);
            }
        }
        return false;
    };
    // A start-up that fails stops here with a message (the tablet went on
    // without an engine); nothing is made and the run ends at once.
    _init_result = iosInitApp(_ini);
    CStartSteps::Pass("the engine's start ended");
    if (_init_result == 0 && !TakeSaveFolder())
        return;
    if (_init_result != 0) {
        // A display gone while the window was made may have failed it before Xlib noticed.
        if (!_options.headless)
            CDisplayLoss::SayIfLost();
        std::fprintf(stderr,
            "Velmora could not start: the engine's start-up failed (the log and the message above say "
            "why).\n");
        return;
    }
    if (!_options.renderer_threads.empty())
        kernel::log->Info("%s", _options.renderer_threads.c_str());
    if (!_options.display_retried.empty())
        kernel::log->Info("%s", _options.display_retried.c_str());
    _services = CShellServices::Create();
    _memory = std::make_unique<CMemoryWarnings>(
        MemoryWarningSettings(), &CMemoryWarnings::ReadSystem,
        [](const std::string& text) { std::fputs(text.c_str(), stdout); },
        [](const std::string& text) { kernel::log->Info("%s", text.c_str()); },
        [] {
            engine::rm::texture_cache->PurgeUnused();
            engine::rm::texture_cache->DiscardAll(false);
            engine::rm::sound_cache->PurgeUnused(ISoundCache::all_groups);
        },
        [] { return static_cast<std::int64_t>(std::time(nullptr)); });
    _lifecycle.Launch();
    // The platform's first activation starts the frame timer (the offscreen
    // driver sends no focus events).
    _lifecycle.Handle(AppEvent::become_active);
    g_app_event_count = 0;
    SDL_AddEventWatch(&WatchWindow, nullptr);
    if (_options.play_level) {
        std::string refusal;
        _demo = CBoardDemo::Create(_options.level, refusal);
        if (!_demo) {
            std::fprintf(stderr, "velmora: %s\n", refusal.c_str());
            _refused = true;
        }
    } else if (_options.engine_demo) {
        _demo = CEngineDemo::Create();
    } else if (_options.menu_dialogs) {
        _demo = CMenuDialogsDemo::Create();
    } else if (_options.shop_dialogs) {
        _demo = CShopDialogsDemo::Create();
    }
    _game = std::make_unique<CGame>();
    CDisplayLoss::SetSave(&CDesktopApp::SaveAll);
    CStartSteps::Pass("the game made");
    // Content that could not be read leaves the window empty or broken: in a
    // window the player hears why at once, not only on the console.
    const unsigned errors = kernel::log->GetCount(1) + kernel::log->GetCount(2);
    if (errors > 0 && _message_boxes && os::sys.available()) {
        const std::string text = "Velmora started with " + std::to_string(errors) + " error"
            + (errors == 1 ? "" : "s")
            + " and may not show or play as it should.\nLog file: " + kernel::store->GetFolder() + "log.html";
        os::sys->PopupMessage(sys::message_error, text.c_str(), "Velmora");
    }
}

bool CDesktopApp::TakeSaveFolder()
{
    const std::string folder = kernel::store->GetFolder();
    if (!_save_lock)
        _save_lock = std::make_unique<CSaveFolderLock>(folder);
    switch (_save_lock->state()) {
    case CSaveFolderLock::held:
        ListenForAddresses(folder);
        g_no_room = false;
        SetNoRoomHook(&TellNoRoom);
        return true;
    case CSaveFolderLock::busy: {
        if (_handed_over) {
            std::printf("%s\n", k_handed_over);
            _folder_busy = true;
            return false;
        }
        if (!_options.address.empty())
            std::fprintf(stderr, "Velmora could not hand its address to the running copy: %s.\n",
                _handover_error.c_str());
        const std::string text = "Velmora is already running with the save folder " + folder
            + ";\nthis copy stops, so that the other's saves stay whole.";
        // Started from the desktop, the copy has no console: in a window the box says why.
        os::sys->PopupMessage(sys::message_error, text.c_str(), "Velmora");
        kernel::log->Error("Error: %s", text.c_str());
        _folder_busy = true;
        return false;
    }
    case CSaveFolderLock::unwritable: {
        // The game plays all the same; the player hears of it once.
        _unsaved = true;
        const std::string text = "Your progress cannot be saved - " + _save_lock->reason() + ".";
        std::fprintf(stderr, "Velmora: %s\n", text.c_str());
        kernel::log->Error("Error: %s", text.c_str());
        // No socket can be made there; the address this copy was opened with still goes to the game.
        if (!_options.address.empty())
            _pending_addresses.push_back(_options.address);
        if (!_options.headless)
            SDL_ShowSimpleMessageBox(
                SDL_MESSAGEBOX_WARNING, "Velmora", text.c_str(), SDL_GL_GetCurrentWindow());
        return true;
    }
    }
    return true;
}

CDesktopApp::~CDesktopApp()
{
    if (_init_result == 0 && !_folder_busy)
        SDL_DelEventWatch(&WatchWindow, nullptr);
    SetNoRoomHook(nullptr);
    CDisplayLoss::SetSave(nullptr);
    _demo.reset();
    _game.reset();
    // The fetches end with their owners, before the engine they report to.
    CrossPromo::Destroy();
    MoreGames::Destroy();
    _services.reset();
    _cursor.Release(); // SDL's cursors go while its video is up
    engine::Destroy();
}

void CDesktopApp::QueueAppEvent(const SDL_Event& event)
{
    AppEvent events[2];
    const std::size_t count = CAppLifecycle::FromSdlEvent(event, events);
    for (std::size_t i = 0; i < count; ++i) {
        if (g_app_event_count == g_app_events.size()) {
            std::move(g_app_events.begin() + 1, g_app_events.end(), g_app_events.begin());
            --g_app_event_count;
        }
        g_app_events[g_app_event_count++] = events[i];
    }
}

void CDesktopApp::SaveAll()
{
    if (data::profiles.avail() && data::user.avail() && os::ios.available()) {
        data::user->SendGameCenterTrophies();
        const std::string board = engine::values->FindVal<std::string>("leaderboard_id", "");
        const int score = data::user->GetScore(GM_ADVENTURE, 0);
        os::ios->ReportScore(static_cast<std::uint32_t>(score < 0 ? 0 : score), board.c_str());
    }
    SaveGameFiles();
}

void CDesktopApp::ListenForAddresses(const std::string& folder)
{
    _addresses = std::make_unique<CAddressListener>(folder);
    if (!_addresses->IsListening())
        kernel::log->Error(
            "Error: addresses that open the game cannot reach this copy - %s.", _addresses->Error().c_str());
    if (!_options.address.empty())
        _pending_addresses.push_back(_options.address);
}

void CDesktopApp::DeliverAddresses()
{
    if (_addresses)
        _addresses->Poll(_pending_addresses);
    if (_pending_addresses.empty())
        return;
    for (const std::string& address : _pending_addresses) {
        const bool taken = kernel_impl::OnOpenUrl(address.c_str());
        kernel::log->Info("Opened with the address %s; %s.", address.c_str(),
            taken ? "the game took it" : "nothing in the game takes it");
    }
    _pending_addresses.clear();
    // As the tablet brought an application opened by an address to the front.
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)
            SDL_RestoreWindow(window);
        SDL_RaiseWindow(window);
    }
}

void CDesktopApp::MemoryCleanup(const char*)
{
    // The megabytes under the key are not consulted: the report is all it does.
    if (_memory && CShellSettings::Get().Section("MemoryCleanupMB").IsValid())
        _memory->MemoryCleanup();
}

void CDesktopApp::ProcessLifecycle()
{
    for (std::size_t i = 0; i < g_app_event_count; ++i)
        _lifecycle.Handle(g_app_events[i]);
    g_app_event_count = 0;
}

void CDesktopApp::Activate(bool active)
{
    kernel_impl::OnActivating(active);
}

void CDesktopApp::RunOneFrame()
{
    _state = engine::loop->RunFrame(Runnable());
    if (_state != 0)
        EndedByTheGame();
}

void CDesktopApp::EndedByTheGame()
{
    // The game ended its own run: the shell saves once, as when sent away, so
    // the score and the trophies reach the game centre.
    if (!_ended)
        SaveAll();
    _ended = true;
}

void CDesktopApp::PurgeCaches()
{
    engine::rm::texture_cache->PurgeUnused();
    engine::rm::sound_cache->PurgeUnused(ISoundCache::all_groups);
    engine::rm::texture_cache->DiscardAll(true);
}

IRunnable* CDesktopApp::Runnable()
{
    return _demo ? _demo.get() : static_cast<IRunnable*>(_game.get());
}

void CDesktopApp::ProcessDebugKeys()
{
    if (_options.design_mode && kernel::keyboard->IsPressed(k_design_mode_key))
        engine::loop->EnableDesignMode(!engine::loop->IsDesignModeEnabled());
}

int CDesktopApp::Run()
{
    auto next = std::chrono::steady_clock::now();
    while (RunFrame()) {
        const auto period = _options.headless ? std::chrono::milliseconds(_options.frame_ms) : k_frame_period;
        if (period.count() <= 0)
            continue;
        if (!_lifecycle.IsTimerStarted()) {
            SDL_WaitEventTimeout(nullptr, 100); // nothing to draw: wait for the window
            next = std::chrono::steady_clock::now();
            continue;
        }
        const std::uint32_t rest = _options.headless ? 0 : engine::loop->GetRestMs();
        if (rest > static_cast<std::uint32_t>(period.count())) {
            // A still picture: the next frame waits for input or for what is due.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(rest));
            next = std::chrono::steady_clock::now();
            continue;
        }
        next += period;
        std::this_thread::sleep_until(next);
        const auto now = std::chrono::steady_clock::now();
        if (now > next + period)
            next = now; // fell behind: do not race to catch up
    }
    return Finish();
}

bool CDesktopApp::RunFrame()
{
    if (_ended || _init_result != 0 || _refused || _folder_busy)
        return false;
    if (!_demo && _game)
        CStartSteps::Frame(_game->GetInitStagesRun(), _game->GetState() == CGame::state_menu);
    const bool open = kernel_impl::PumpEvents();
    ProcessLifecycle();
    if (!open)
        _lifecycle.Handle(AppEvent::terminate); // the window was closed
    if (_ended)
        return false;
    os_impl::WatchOpeners();
    DeliverAddresses();
    _memory->Update(CMemoryWarnings::Clock::now());
    MoreGames::Update();
    CrossPromo::Update();
    _services->Update();
    if (!_lifecycle.IsTimerStarted()) {
        // No frames until the application is active again; a window uncovered
        // meanwhile shows the last picture again, with no game time passing: the
        // picture kept of it, or else the scene drawn again as it stands.
        if (kernel::graphics_internal.available()
            && kernel::graphics_internal->RepaintWindow() == repaint_needs_drawing)
            engine::loop->Redraw();
        return true;
    }
    ProcessDebugKeys();
    _state = engine::loop->RunFrame(Runnable());
    ++_frames;
    if (_state != 0)
        EndedByTheGame();
    else if (_options.frames && _frames >= _options.frames)
        _ended = true;
    return !_ended;
}

int CDesktopApp::Finish()
{
    if (_handed_over)
        return 0; // the running copy has the address
    if (_init_result != 0 || _folder_busy)
        return 1; // no engine, or another copy has the save folder: nothing ran
    if (_refused)
        return 2; // asked for what cannot be played: nothing ran
    engine::loop->RunFrame(nullptr); // ends the run: PostRun

    std::string shot = _options.screenshot;
    if (shot.empty() && _options.headless)
        shot = std::string(kernel::store->GetFolder()) + "screenshot.png";
    if (!shot.empty()) {
        std::string reason;
        if (WriteScreenshot(shot, reason)) {
            std::printf("Screenshot written to %s\n", shot.c_str());
        } else {
            std::fprintf(stderr, "velmora: the screenshot could not be written to %s: %s\n", shot.c_str(),
                reason.c_str());
            kernel::log->Error("Error: screenshot %s could not be written: %s", shot.c_str(), reason.c_str());
        }
    }
    const std::string log = std::string(kernel::store->GetFolder()) + "log.html";
    if (const char* failure = kernel::log->GetWriteFailure())
        std::printf("The log could not be written to %s: %s\n", log.c_str(), failure);
    else if (::access(log.c_str(), W_OK) == 0)
        std::printf("Log written to %s\n", log.c_str());
    else
        std::printf("The log could not be written to %s: %s\n", log.c_str(), std::strerror(errno));
    if (_state == 3)
        return 1;
    // A run that logged errors (no content, a screenshot that was not written)
    // must not look like a good one to whoever started it.
    const unsigned errors = kernel::log->GetCount(1) + kernel::log->GetCount(2);
    if (errors > 0) {
        std::fprintf(stderr, "velmora: the run ended with %u error%s%s\n", errors, errors == 1 ? "" : "s",
            kernel::log->GetWriteFailure() ? "" : " (see the log)");
        return 1;
    }
    // A log that could not be written counts nothing.
    if (_unsaved || g_no_room) {
        std::fprintf(stderr, "velmora: the run ended with errors: %s\n",
            _unsaved ? "nothing could be saved" : "the disk had no room to save the game");
        return 1;
    }
    return 0;
}

} // namespace quarn::desktop
