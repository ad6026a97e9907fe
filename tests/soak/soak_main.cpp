// The soak test: the program itself, headless (SDL's offscreen video, dummy
// audio), runs what its main command shows for many frames in the sanitizer
// build, under seeded bursts of random pointer and key input and, between them,
// clicks aimed as a player's: at a control on the screen, mostly a button (under
// an open dialog, at the dialog's; half the time one that leads on into play),
// and on a board in play at the two cells of a move, so that play goes from the
// menu into the levels, the city, the shop and its puzzles; the end says which
// scenes it saw. It fails on a sanitizer report or leak (the sanitizers end the
// process) and when the memory of a scene at rest grows after the warm-up: the
// live heap by more than --heap-slack KiB, or the resident size by more than
// --rss-slack KiB. It also fails on a critical entry or an error the log gains
// after the warm-up: whatever the start-up met, play must add none. A scene's
// crossing that lasts longer than a player would ever wait fails it at once;
// the frames a modal dialog waits for the player's answer do not count. When the
// input leaves through the menu's exit question, the program is started again
// on the same save folder, as its player would (memory is then compared within
// each run that passed its warm-up); a run that ends any other way fails.
//
//   soak [--frames N] [--seed S] [--warmup W] [--heap-slack KIB] [--rss-slack KIB] [--frame-ms MS]
//
// Each frame lasts at least --frame-ms (16 by default), so the game's clock passes
// as on screen and the warm-up covers the same stretch of play however fast frames
// are drawn (a still picture is not drawn again).
#include "desktop_app.h"
#include "input_monkey.h"
#include "keep_gl_driver.h"
#include "quarn/core/crush_exception.h"
#include "quarn/kernel/log.h"
#include "screen_targets.h"
#include "velmora/app/game.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/shop_scene.h"

#include <SDL.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The sanitizer allocator's count of live heap bytes (its allocator_interface.h,
// which gcc does not install).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

// Freed blocks wait in ASan's quarantine before reuse; a small quarantine fills
// during the warm-up, so the resident size settles instead of growing by up to
// the default 256 MB. ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

namespace {

struct Settings {
    std::uint32_t frames = 2000;
    std::uint32_t seed = 1;
    std::uint32_t warmup = 0; // 0: a quarter of the frames, at most 10 000
    std::uint64_t heap_slack_kib = 2048;
    std::uint64_t rss_slack_kib = 32768;
    std::uint32_t frame_ms = 16;
};

struct MemorySample {
    std::uint64_t heap_kib = 0; // live heap blocks
    std::uint64_t rss_kib = 0; // VmRSS
    std::uint64_t hwm_kib = 0; // VmHWM, the resident size's peak
};

std::uint64_t StatusField(const std::string& text, const char* name)
{
    const std::size_t at = text.find(name);
    return at == std::string::npos ? 0 : std::strtoull(text.c_str() + at + std::strlen(name), nullptr, 10);
}

MemorySample Sample()
{
    std::ifstream file("/proc/self/status");
    const std::string text { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    MemorySample sample;
    sample.heap_kib = __sanitizer_get_current_allocated_bytes() / 1024;
    sample.rss_kib = StatusField(text, "VmRSS:");
    sample.hwm_kib = StatusField(text, "VmHWM:");
    return sample;
}

bool ParseNumber(const char* text, std::uint64_t& out)
{
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return *text && *end == 0;
}

bool ParseSettings(int argc, char** argv, Settings& settings)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        std::uint64_t value = 0;
        if (!ParseNumber(argv[i + 1], value))
            return false;
        if (std::strcmp(argv[i], "--frames") == 0)
            settings.frames = static_cast<std::uint32_t>(value);
        else if (std::strcmp(argv[i], "--seed") == 0)
            settings.seed = static_cast<std::uint32_t>(value);
        else if (std::strcmp(argv[i], "--warmup") == 0)
            settings.warmup = static_cast<std::uint32_t>(value);
        else if (std::strcmp(argv[i], "--heap-slack") == 0)
            settings.heap_slack_kib = value;
        else if (std::strcmp(argv[i], "--rss-slack") == 0)
            settings.rss_slack_kib = value;
        else if (std::strcmp(argv[i], "--frame-ms") == 0)
            settings.frame_ms = static_cast<std::uint32_t>(value);
        else
            return false;
    }
    if (argc % 2 == 0 || settings.frames == 0)
        return false;
    if (settings.warmup == 0)
        settings.warmup = settings.frames / 4 < 10000 ? settings.frames / 4 : 10000;
    return settings.warmup > 0 && settings.warmup < settings.frames;
}

// The longest a scene may stay in its crossings, in frames: 30 s at 60 frames
// a second. A crossing waits for fades and shows of a few seconds; the time a
// dialog waits for the player's answer is the player's, not the crossing's.
constexpr std::uint32_t k_crossing_frames = 1800;
// A scene is at rest when it has stood this long, neither crossing nor under a
// dialog: what it loads on entry is loaded, and it is sampled every as many frames.
constexpr std::uint32_t k_rest_frames = 120;

const char* SceneName(int state)
{
    const char* const names[] = { "", "splash", "menu", "city", "shop", "game" };
    return state > 0 && state < 6 ? names[state] : "";
}

// Where the runs went: the scenes, the levels begun and the plan puzzles opened.
struct Coverage {
    std::set<int> states;
    std::uint32_t levels = 0; // entries into the game scene
    std::uint32_t puzzles = 0; // openings of the shop's plan dialog
    int last_state = CGame::state_none;
    bool plan_open = false;

    void Frame(const quarn::desktop::CDesktopApp& app)
    {
        const CGame* game = app.GetGame();
        const int state = game ? game->GetState() : CGame::state_none;
        states.insert(state);
        levels += state == CGame::state_game && last_state != CGame::state_game ? 1 : 0;
        last_state = state;
        const auto* shop = game ? dynamic_cast<const CShopScene*>(game->GetCurrentScene().get()) : nullptr;
        const bool open = shop && shop->GetPlanBuildDialog() && shop->GetPlanBuildDialog()->IsOpen();
        puzzles += open && !plan_open ? 1 : 0;
        plan_open = open;
    }
    std::string Scenes() const
    {
        std::string text;
        for (const int state : states) {
            if (*SceneName(state))
                text += std::string(text.empty() ? "" : ", ") + SceneName(state);
        }
        return text;
    }
};

// The buttons that lead on into play: a level's start, a dialog's assent, the
// shop's plans and purchases and its way to the next level.
bool LeadsOn(const std::string& id)
{
    static const char* const k_onward[]
        = { "ID_PLAY", "ID_OK", "ID_CONTINUE", "ID_NEXT_LEVEL", "ID_GET_PLAN_", "ID_BUY_" };
    if (id.compare(0, 9, "ID_BUY_NA") == 0)
        return false;
    for (const char* start : k_onward) {
        if (id.compare(0, std::strlen(start), start) == 0)
            return true;
    }
    return false;
}

// A player's aim, now and then between the random events: a control on the
// screen, or on a board that waits for a move, the two cells of one (the board
// offers it; the clicks are the player's own).
void Aim(const quarn::desktop::CDesktopApp& app, quarn::test::InputMonkey& monkey, std::mt19937& random)
{
    if (monkey.busy() || std::uniform_int_distribution<int>(0, 2)(random) != 0)
        return;
    const CGame* game = app.GetGame();
    quarn::AScene* scene = game ? game->GetCurrentScene().get() : nullptr;
    if (!scene)
        return;
    const quarn::test::ScreenTargets targets(*scene);
    if (auto* play = dynamic_cast<CGameScene*>(scene)) {
        CGameField* field = play->GetField().get();
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        if (field && play->GetState() == gss_game && field->AreMovesEnabled() && data::game::level.avail()
            && field->GetFirstAvailableMove(a, b)) {
            for (const std::uint32_t cell : { a, b }) {
                const quarn::core::point2<float> at = data::game::level->CellToScrCenter(cell);
                monkey.Click(static_cast<int>(at.x), static_cast<int>(at.y));
            }
            return;
        }
        // A player at a board in play, or coming into play, plays it: the
        // panels' buttons (the city, the trophies) only now and then. A hint or
        // a dialog is answered.
        const bool at_board = play->GetState() == gss_game || play->GetState() == gss_cross;
        if (at_board && !targets.dialog_open() && std::uniform_int_distribution<int>(0, 39)(random) != 0)
            return;
    }
    // Mostly a button, as a player goes on by them, and half the time one that
    // leads on into play.
    const auto& controls = targets.controls();
    std::vector<std::size_t> onward;
    for (std::size_t i = 0; i < targets.buttons(); ++i) {
        if (LeadsOn(controls[i].id))
            onward.push_back(i);
    }
    if (!onward.empty() && std::uniform_int_distribution<int>(0, 1)(random) == 0) {
        const auto& at
            = controls[onward[std::uniform_int_distribution<std::size_t>(0, onward.size() - 1)(random)]];
        monkey.Click(at.x, at.y);
        return;
    }
    const bool button = targets.buttons() != 0 && std::uniform_int_distribution<int>(0, 4)(random) != 0;
    const std::size_t count = button ? targets.buttons() : controls.size();
    if (count == 0)
        return;
    const auto& at = controls[std::uniform_int_distribution<std::size_t>(0, count - 1)(random)];
    monkey.Click(at.x, at.y);
}

// A modal dialog of the scene waits for the player.
bool WaitsForThePlayer(const quarn::AScene* scene)
{
    return scene && quarn::test::ScreenTargets::DialogWaits(*scene);
}

// The scene's crossing step; -1 when it is not crossing. False for a scene of
// another kind.
template <class Scene> bool CrossStep(const quarn::AScene* scene, int& step)
{
    const auto* known = dynamic_cast<const Scene*>(scene);
    if (!known)
        return false;
    step = known->GetStateRecord().IsCrossing() ? known->GetStateRecord().GetCrossStep() : -1;
    return true;
}

// The current scene and its crossing step (-1: not crossing).
const quarn::AScene* Crossing(const quarn::desktop::CDesktopApp& app, int& step)
{
    step = -1;
    const CGame* game = app.GetGame();
    const quarn::AScene* scene = game ? game->GetCurrentScene().get() : nullptr;
    if (scene && !CrossStep<CMenuScene>(scene, step) && !CrossStep<CGameScene>(scene, step))
        CrossStep<CShopScene>(scene, step);
    return scene;
}

// The run ended as the player ends it: the menu's exit question answered.
bool LeftByTheExitQuestion(const quarn::desktop::CDesktopApp& app)
{
    const CGame* game = app.GetGame();
    const auto& scene = game ? game->GetCurrentScene() : nullptr;
    return game && game->GetState() == CGame::state_menu && scene
        && scene->GetResult() == CMenuScene::k_exit_quit;
}

// Critical entries and errors the log has written so far.
unsigned LoggedFaults()
{
    if (!quarn::kernel::log.available())
        return 0;
    return quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2);
}

void Print(const char* when, std::uint32_t frame, const MemorySample& sample)
{
    std::printf("soak: %-8s frame %7u: heap %8llu KiB, resident %8llu KiB, peak %8llu KiB\n", when, frame,
        static_cast<unsigned long long>(sample.heap_kib), static_cast<unsigned long long>(sample.rss_kib),
        static_cast<unsigned long long>(sample.hwm_kib));
    std::fflush(stdout);
}

// Whether memory stayed within the slack from the base sample to the later one.
bool WithinSlack(
    const Settings& settings, const char* scene, const MemorySample& base, const MemorySample& end)
{
    bool within = true;
    if (end.heap_kib > base.heap_kib + settings.heap_slack_kib) {
        std::printf(
            "soak: FAILED: the live heap grew by %llu KiB in the %s scene after the warm-up (slack %llu "
            "KiB)\n",
            static_cast<unsigned long long>(end.heap_kib - base.heap_kib), scene,
            static_cast<unsigned long long>(settings.heap_slack_kib));
        within = false;
    }
    if (end.rss_kib > base.rss_kib + settings.rss_slack_kib) {
        std::printf(
            "soak: FAILED: the resident size grew by %llu KiB in the %s scene after the warm-up (slack "
            "%llu KiB)\n",
            static_cast<unsigned long long>(end.rss_kib - base.rss_kib), scene,
            static_cast<unsigned long long>(settings.rss_slack_kib));
        within = false;
    }
    return within;
}

// The memory of each scene at rest within a run after its warm-up, at each
// level of the player's adventure: its first sample is its base and its last is
// compared with it, so that a scene that holds more than another (a board beside
// the menu), or a later level's richer board, city or shop, is not taken for growth.
class RestingMemory {
public:
    // state: the game's scene; moving: crossing or under a dialog.
    void Frame(int state, bool moving, std::uint32_t frame)
    {
        _rest = state == _state && !moving ? _rest + 1 : 0;
        _state = state;
        if (_rest == 0 || _rest % k_rest_frames != 0 || !*SceneName(state))
            return;
        const std::uint32_t level = data::user.avail() ? data::user->GetLevel(GM_ADVENTURE, BD_NONE) : 0;
        const MemorySample sample = Sample();
        auto& scene = _scenes[{ state, level }];
        if (scene.samples++ == 0) {
            scene.base = sample;
            Print((std::string(SceneName(state)) + " " + std::to_string(level) + ":").c_str(), frame, sample);
        }
        scene.last = sample;
    }
    // Whether every scene seen twice at rest stayed within the slack; forgets the run.
    bool Within(const Settings& settings, std::uint32_t& compared)
    {
        bool within = true;
        for (const auto& [where, scene] : _scenes) {
            if (scene.samples < 2)
                continue;
            ++compared;
            const std::string name
                = std::string(SceneName(where.first)) + " (level " + std::to_string(where.second) + ")";
            within = WithinSlack(settings, name.c_str(), scene.base, scene.last) && within;
        }
        *this = RestingMemory();
        return within;
    }

private:
    struct Scene {
        MemorySample base;
        MemorySample last;
        std::uint32_t samples = 0;
    };
    std::map<std::pair<int, std::uint32_t>, Scene> _scenes; // by scene and level
    int _state = CGame::state_none;
    std::uint32_t _rest = 0;
};

int Soak(const Settings& settings)
{
    quarn::desktop::Options options;
    options.headless = true;
    auto app = std::make_unique<quarn::desktop::CDesktopApp>(options);
    auto monkey = std::make_unique<quarn::test::InputMonkey>(settings.seed, SDL_GL_GetCurrentWindow());
    std::mt19937 aim(settings.seed);
    Coverage coverage;
    std::uint64_t clicks = 0;
    RestingMemory resting;

    int status = 0;
    // Memory is compared within a run, scene by scene after its warm-up.
    bool warmed = false;
    std::uint32_t run_start = 0;
    std::uint32_t scenes_compared = 0;
    unsigned warm_faults = 0;
    // The faults of the runs before this one, less what each restart's engine met.
    unsigned carried_faults = 0;
    std::uint32_t restarts = 0;
    std::uint64_t events = 0;
    std::uint32_t crossing = 0;
    std::uint32_t longest_crossing = 0;
    const std::uint32_t report_every = settings.frames >= 20000 ? 10000 : settings.frames;
    const auto period = std::chrono::milliseconds(settings.frame_ms);
    auto next = std::chrono::steady_clock::now();
    for (std::uint32_t frame = 1; frame <= settings.frames; ++frame) {
        next += period;
        std::this_thread::sleep_until(next);
        if (std::chrono::steady_clock::now() > next + period)
            next = std::chrono::steady_clock::now(); // fell behind: do not race to catch up
        Aim(*app, *monkey, aim);
        monkey->Frame();
        if (!app->RunFrame()) {
            if (!LeftByTheExitQuestion(*app)) {
                std::printf("soak: the run ended by itself at frame %u\n", frame);
                app->Finish();
                return 1;
            }
            // The player left; the program is started again.
            Print("left", frame, Sample());
            status = resting.Within(settings, scenes_compared) ? status : 1;
            app->Finish();
            carried_faults += LoggedFaults();
            app.reset();
            app = std::make_unique<quarn::desktop::CDesktopApp>(options);
            carried_faults -= LoggedFaults();
            events += monkey->events();
            clicks += monkey->clicks();
            monkey = std::make_unique<quarn::test::InputMonkey>(
                settings.seed + ++restarts, SDL_GL_GetCurrentWindow());
            crossing = 0;
            warmed = false;
            run_start = frame;
            continue;
        }
        coverage.Frame(*app);
        int step = -1;
        const quarn::AScene* scene = Crossing(*app, step);
        const bool waits = WaitsForThePlayer(scene);
        if (step < 0)
            crossing = 0;
        else if (!waits)
            ++crossing;
        if (warmed)
            resting.Frame(coverage.last_state, step >= 0 || waits, frame);
        longest_crossing = crossing > longest_crossing ? crossing : longest_crossing;
        if (crossing > k_crossing_frames) {
            std::printf("soak: FAILED: the %s scene has been crossing for %u frames (now at step %d)\n",
                scene->GetId().c_str(), crossing, step);
            app->Finish();
            return 1;
        }
        if (frame == settings.warmup)
            warm_faults = carried_faults + LoggedFaults();
        if (frame - run_start == settings.warmup) {
            warmed = true;
            Print("warm-up", frame, Sample());
        } else if (frame % report_every == 0 && frame != settings.frames) {
            Print("running", frame, Sample());
        }
    }
    Print("end", settings.frames, Sample());
    status = resting.Within(settings, scenes_compared) ? status : 1;
    std::printf("soak: %u frames, seed %u, %llu input events, %llu aimed clicks, %u restarts after the exit "
                "question, memory compared at rest in %u scenes, longest crossing %u frames\n",
        settings.frames, settings.seed, static_cast<unsigned long long>(events + monkey->events()),
        static_cast<unsigned long long>(clicks + monkey->clicks()), restarts, scenes_compared,
        longest_crossing);
    std::printf("soak: scenes seen: %s; levels begun %u, plan puzzles opened %u\n", coverage.Scenes().c_str(),
        coverage.levels, coverage.puzzles);

    const unsigned faults = carried_faults + LoggedFaults();
    if (app->Finish() != 0)
        status = 1;
    if (faults > warm_faults) {
        std::printf(
            "soak: FAILED: %u critical entries or errors were logged after the warm-up (see the log)\n",
            faults - warm_faults);
        status = 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!ParseSettings(argc, argv, settings)) {
        std::fprintf(stderr,
            "usage: soak [--frames N] [--seed S] [--warmup W] [--heap-slack KIB] [--rss-slack KIB] "
            "[--frame-ms MS]\n"
            "       (the warm-up ends before the last frame)\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    try {
        return Soak(settings);
    } catch (const quarn::core::crush_exception& e) {
        std::printf("soak: FAILED: the program crashed - %s\n", e.what());
    }
    return 1;
}
