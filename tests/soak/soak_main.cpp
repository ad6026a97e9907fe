// The soak test: the program itself, headless (SDL's offscreen video, dummy
// audio), runs what its main command shows for many frames under seeded random
// pointer and key input, in the sanitizer build: the main menu, and wherever
// random presses lead from there. It fails on a sanitizer report
// or leak (the sanitizers end the process) and when memory grows after the
// warm-up: the live heap by more than --heap-slack KiB, or the resident size by
// more than --rss-slack KiB. It also fails on a critical entry or an error the
// log gains after the warm-up: whatever the start-up met, play must add none.
// A scene's crossing that lasts longer than a player would ever wait fails it
// at once. When the random input leaves through the menu's exit question, the
// program is started again on the same save folder, as its player would (memory
// is then compared within each run that passed its warm-up); a run that ends
// any other way fails.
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
#include "velmora/app/game.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/shop/shop_scene.h"

#include <SDL.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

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
// a second. A crossing waits for fades and shows of a few seconds, or for the
// player's answer in a dialog, which random input gives far sooner.
constexpr std::uint32_t k_crossing_frames = 1800;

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

// Whether memory stayed within the slack from the run's warm-up to the sample.
bool WithinSlack(const Settings& settings, const MemorySample& warm, const MemorySample& end)
{
    bool within = true;
    if (end.heap_kib > warm.heap_kib + settings.heap_slack_kib) {
        std::printf("soak: FAILED: the live heap grew by %llu KiB after the warm-up (slack %llu KiB)\n",
            static_cast<unsigned long long>(end.heap_kib - warm.heap_kib),
            static_cast<unsigned long long>(settings.heap_slack_kib));
        within = false;
    }
    if (end.rss_kib > warm.rss_kib + settings.rss_slack_kib) {
        std::printf("soak: FAILED: the resident size grew by %llu KiB after the warm-up (slack %llu KiB)\n",
            static_cast<unsigned long long>(end.rss_kib - warm.rss_kib),
            static_cast<unsigned long long>(settings.rss_slack_kib));
        within = false;
    }
    return within;
}

int Soak(const Settings& settings)
{
    quarn::desktop::Options options;
    options.headless = true;
    auto app = std::make_unique<quarn::desktop::CDesktopApp>(options);
    auto monkey = std::make_unique<quarn::test::InputMonkey>(settings.seed, SDL_GL_GetCurrentWindow());

    int status = 0;
    // Memory is compared within a run: from its warm-up to its end. A run that
    // ends before its warm-up is not compared.
    MemorySample warm;
    bool warmed = false;
    std::uint32_t run_start = 0;
    std::uint32_t runs_compared = 0;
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
        monkey->Frame();
        if (!app->RunFrame()) {
            if (!LeftByTheExitQuestion(*app)) {
                std::printf("soak: the run ended by itself at frame %u\n", frame);
                app->Finish();
                return 1;
            }
            // The player left; the program is started again.
            if (warmed) {
                const MemorySample left = Sample();
                Print("left", frame, left);
                status = WithinSlack(settings, warm, left) ? status : 1;
                ++runs_compared;
            }
            app->Finish();
            carried_faults += LoggedFaults();
            app.reset();
            app = std::make_unique<quarn::desktop::CDesktopApp>(options);
            carried_faults -= LoggedFaults();
            events += monkey->events();
            monkey = std::make_unique<quarn::test::InputMonkey>(
                settings.seed + ++restarts, SDL_GL_GetCurrentWindow());
            crossing = 0;
            warmed = false;
            run_start = frame;
            continue;
        }
        int step = -1;
        const quarn::AScene* scene = Crossing(*app, step);
        crossing = step >= 0 ? crossing + 1 : 0;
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
            warm = Sample();
            warmed = true;
            Print("warm-up", frame, warm);
        } else if (frame % report_every == 0 && frame != settings.frames) {
            Print("running", frame, Sample());
        }
    }
    const MemorySample end = Sample();
    Print("end", settings.frames, end);
    if (warmed) {
        status = WithinSlack(settings, warm, end) ? status : 1;
        ++runs_compared;
    }
    std::printf("soak: %u frames, seed %u, %llu input events, %u restarts after the exit question, "
                "memory compared in %u runs, longest crossing %u frames\n",
        settings.frames, settings.seed, static_cast<unsigned long long>(events + monkey->events()), restarts,
        runs_compared, longest_crossing);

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
