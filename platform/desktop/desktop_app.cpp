#include "desktop_app.h"

#include "quarn/kernel/impl/store_manager.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/os.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/systems/loop.h"
#include "quarn/systems/values.h"
#include "save_folder_lock.h"
#include "screenshot.h"
#include "velmora/app/app_init.h"
#include "velmora/app/game.h"
#include "velmora/app/game_options.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/demo/board_demo.h"
#include "velmora/demo/engine_demo.h"
#include "velmora/demo/menu_dialogs_demo.h"
#include "velmora/demo/shop_dialogs_demo.h"
#include "velmora/model/user/game_types.h"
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
#include <string>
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

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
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

bool ParseOptions(int argc, char** argv, Options& options)
{
    options.headless = !HasDisplay();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            options.frames = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--frame-ms" && i + 1 < argc) {
            options.frame_ms = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else if (arg == "--design-mode") {
            options.design_mode = true;
        } else if (arg == "--level" && i + 1 < argc && IsNumber(argv[i + 1])) {
            const unsigned long level = std::strtoul(argv[++i], nullptr, 10);
            options.play_level = true;
            // Past every level anyway; the board refuses it with the range.
            options.level = static_cast<std::uint32_t>(std::min<unsigned long>(level, UINT32_MAX));
        } else if (arg == "--engine-demo") {
            options.engine_demo = true;
        } else if (arg == "--menu-dialogs") {
            options.menu_dialogs = true;
        } else if (arg == "--shop-dialogs") {
            options.shop_dialogs = true;
        } else if (!arg.empty() && arg[0] != '-' && options.address.empty()
            && CAddressListener::IsGameAddress(arg)) {
            options.address = arg;
        } else {
            if (!arg.empty() && arg[0] != '-')
                std::fprintf(stderr,
                    "velmora: the game opens with one address, which begins with velmora: and holds no "
                    "blank or control character.\n");
            std::fprintf(stderr,
                "usage: velmora [--headless] [--frames N] [--frame-ms N] [--screenshot FILE] "
                "[--design-mode] [--level N] [--engine-demo] [--menu-dialogs] [--shop-dialogs] "
                "[velmora:ADDRESS]\n");
            return false;
        }
    }
    if (options.headless && options.frames == 0)
        options.frames = k_headless_frames;
    return true;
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
    if (_options.headless)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The folder is locked before the log opens there: a refused copy must not
    // truncate the log of the copy that has the folder.
    _ini.kernel.claim_save_folder = [this](const char* folder) {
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
    if (_init_result == 0 && !TakeSaveFolder())
        return;
    if (_init_result != 0) {
        std::fprintf(stderr,
            "Velmora could not start: the engine's start-up failed (the log and the message above say "
            "why).\n");
        return;
    }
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
}

bool CDesktopApp::TakeSaveFolder()
{
    const std::string folder = kernel::store->GetFolder();
    if (!_save_lock)
        _save_lock = std::make_unique<CSaveFolderLock>(folder);
    switch (_save_lock->state()) {
    case CSaveFolderLock::held:
        ListenForAddresses(folder);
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
            + "; this copy stops, so that the other's saves stay whole.";
        std::fprintf(stderr, "%s\n", text.c_str());
        kernel::log->Error("Error: %s", text.c_str());
        _folder_busy = true;
        return false;
    }
    case CSaveFolderLock::unwritable: {
        // The game plays all the same; the player hears of it once.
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
    const bool open = kernel_impl::PumpEvents();
    ProcessLifecycle();
    if (!open)
        _lifecycle.Handle(AppEvent::terminate); // the window was closed
    if (_ended)
        return false;
    DeliverAddresses();
    _memory->Update(CMemoryWarnings::Clock::now());
    MoreGames::Update();
    CrossPromo::Update();
    _services->Update();
    if (!_lifecycle.IsTimerStarted())
        return true; // no frames until the application is active again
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
        if (WriteScreenshot(shot))
            std::printf("Screenshot written to %s\n", shot.c_str());
        else
            kernel::log->Error("Error: screenshot %s could not be written.", shot.c_str());
    }
    const std::string log = std::string(kernel::store->GetFolder()) + "log.html";
    if (::access(log.c_str(), W_OK) == 0)
        std::printf("Log written to %s\n", log.c_str());
    else
        std::printf("The log could not be written to %s: %s\n", log.c_str(), std::strerror(errno));
    return _state == 3 ? 1 : 0;
}

} // namespace quarn::desktop
