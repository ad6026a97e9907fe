// The program's cold start: each start a new process, timed from before it is
// started to the first frame in which the main menu takes a click (the menu in
// its main state, no crossing running), headless on the software rasteriser.
// The splash pictures close as soon as they open, as they would with a splash
// script of no entries; the frames run on the real clock, paced as the window's
// loop paces them, and are drawn as the engine's loop draws them, only where
// they changed. Unpaced, a fade of fixed length would cost its whole length in
// CPU however cheap its frames are, which no player's start pays. The
// save folder holds a player, made by a first start that is not timed. Reports
// each start and their medians. The menu's first frame is reported in wall time
// and in the process's CPU time (all its threads, the rasteriser's included),
// which should stay under a second; wall time counts the machine's other work.
// The click is reported with its split: the main menu takes clicks once its
// entry has cleared the black curtain, about a second at its fade speed.
// The starts alternate between the software rasteriser's thread count the game's
// shell chooses (LP_NUM_THREADS=0, its main thread alone) and the driver's own (a
// thread a core), which the game never runs with: the first is held against the
// limit, the second shows what the threads cost in the same run. Where the
// environment names a count, every start runs with it.
// After each start on the game's threads the floor starts beside it (gl_floor, in
// the same folder, one frame on the same threads): SDL's window and GL context
// made, a texture uploaded and drawn once, nothing of the engine. Its process CPU
// is what any program pays this driver before its first frame, and it rises with
// the machine's load as the game's start does: the start's CPU above the floor is
// the engine's and the game's own.
// With QUARN_COLD_SPLIT set, each start writes a line a frame to standard error:
// the frame's CPU time, the process's so far, its minor page faults (fresh memory
// is most of what loading costs) and the monotonic clock (for perf's --time).
// Run with SDL_VIDEODRIVER=offscreen from the build's bin folder, in a Release build:
//   cold_start_benchmark [starts]
#include "fake_loop.h"
#include "loop_drawing.h"
#include "menu_driver.h"
#include "quarn/core/app_time.h"
#include "quarn/engine/engine.h"
#include "quarn/kernel/graphics.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/media.h"
#include "renderer_threads.h"
#include "velmora/app/app_init.h"
#include "velmora/app/game.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/splash/splash_dialog.h"
#include "velmora/scenes/splash/splash_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace quarn;
using Clock = std::chrono::steady_clock;

constexpr double k_budget_ms = 1000.0;
// The window's loop starts a frame at most this often.
constexpr auto k_frame_period = std::chrono::milliseconds(16);
// A start that has not reached the menu in this long has failed.
constexpr auto k_give_up = std::chrono::seconds(60);

struct Usage {
    double cpu_ms = 0.0;
    long faults = 0;
};

double Ms(const timeval& t)
{
    return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0;
}

// The process's CPU time so far, user and system, in milliseconds, and its minor
// page faults.
Usage UsageNow()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return { Ms(usage.ru_utime) + Ms(usage.ru_stime), usage.ru_minflt };
}

double CpuMs()
{
    return UsageNow().cpu_ms;
}

// One line of the split: what the process has used since before.
void WriteSplit(const char* what, unsigned frame, const char* scene, const Usage& before)
{
    const Usage now = UsageNow();
    const double clock = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    std::fprintf(stderr,
        "split %s %u: CPU %.1f ms (process %.1f ms), faults %ld (process %ld), clock %.6f, %s\n", what, frame,
        now.cpu_ms - before.cpu_ms, now.cpu_ms, now.faults - before.faults, now.faults, clock, scene);
}

// The child: the engine as the program starts it, the game stepped on the real
// clock until the main menu takes a click; its CPU time to the parent at the
// menu's first frame and one byte when it takes a click. With
// make_player the first player is named and the run ends as a closed window
// ends it, so that the player is saved.
int RunChild(int ready_fd, bool make_player)
{
    const Clock::time_point start = Clock::now();
    engine::ini ini;
    if (iosInitApp(ini) != 0)
        return 1;
    test::FakeLoop loop;
    bool loop_available = true;
    core::unique_interface<engine::layer, ILoop>::fill({ &loop, &loop_available });
    auto game = std::make_unique<CGame>();
    game->PreRun();
    Clock::time_point next = Clock::now();
    const bool split = std::getenv("QUARN_COLD_SPLIT") != nullptr;
    if (split)
        WriteSplit("start", 0, "-", Usage {});
    const auto frame = [&] {
        const Usage before = split ? UsageNow() : Usage {};
        // As the window's loop: a frame waits for its turn, and one that fell
        // behind does not make the next race to catch up.
        next += k_frame_period;
        std::this_thread::sleep_until(next);
        if (Clock::now() > next + k_frame_period)
            next = Clock::now();
        const auto now = Clock::now();
        const auto ms = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count());
        loop.delta = static_cast<float>(ms - loop.time_ms) / 1000.0f;
        loop.time_ms = ms;
        ++loop.frame;
        app_time::set(ms);
        if (const auto splash = std::dynamic_pointer_cast<CSplashScene>(game->GetCurrentScene())) {
            if (splash->GetSplashPhase() == CSplashScene::phase_splashes
                && !splash->GetSplashDialog()->IsClosed())
                splash->GetSplashDialog()->InstantClose();
        }
        game->ProcessInput(loop.delta);
        const bool running = game->Update(loop.delta);
        engine::media_internal->Update();
        test::DrawAsTheLoop(
            [&] {
                kernel::graphics->BeginScene({});
                kernel::graphics->Clear(0xFF000000u, 3);
                game->Render();
                kernel::graphics->EndScene();
            },
            loop.delta);
        if (split) {
            const auto scene = game->GetCurrentScene();
            WriteSplit("frame", loop.frame, scene ? scene->GetId().c_str() : "-", before);
        }
        return running && Clock::now() - start < k_give_up;
    };
    const auto takes_a_click = [&] {
        const CMenuScene* menu = test::MenuDriver::Menu(*game);
        return game->GetState() == CGame::state_menu && menu && menu->GetState() == CMenuScene::mss_main
            && !menu->GetStateRecord().IsCrossing();
    };
    const char byte = 1;
    if (make_player) {
        if (!test::MenuDriver::ToMain(*game, frame, 100000))
            return 1;
        game->PostRun();
        game.reset();
        engine::Destroy();
        return write(ready_fd, &byte, 1) == 1 ? 0 : 1;
    }
    while (game->GetState() != CGame::state_menu) {
        if (!frame())
            return 1;
    }
    const double cpu_ms = CpuMs();
    if (write(ready_fd, &cpu_ms, sizeof cpu_ms) != sizeof cpu_ms)
        return 1;
    while (!takes_a_click()) {
        if (!frame())
            return 1;
    }
    return write(ready_fd, &byte, 1) == 1 ? 0 : 1;
}

// One start of the child: the milliseconds until its menu's first frame and
// until the menu took a click; false when it failed.
struct Start {
    double menu_ms = 0.0;
    double menu_cpu_ms = 0.0;
    double click_ms = 0.0;
};
// threads: the rasteriser's thread count for the child, or null for the driver's.
bool StartOnce(const char* self, bool make_player, const char* threads, Start& start)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const std::string fd = std::to_string(fds[1]);
    const Clock::time_point started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (threads)
            setenv("LP_NUM_THREADS", threads, 1);
        else
            unsetenv("LP_NUM_THREADS");
        execl(self, self, "--child", fd.c_str(), make_player ? "player" : "timed", nullptr);
        _exit(127);
    }
    close(fds[1]);
    const auto since
        = [started] { return std::chrono::duration<double, std::milli>(Clock::now() - started).count(); };
    char byte = 0;
    bool ready = child > 0
        && (make_player ? read(fds[0], &byte, 1) == 1
                        : read(fds[0], &start.menu_cpu_ms, sizeof start.menu_cpu_ms)
                    == static_cast<ssize_t>(sizeof start.menu_cpu_ms));
    start.menu_ms = since();
    ready = ready && (make_player || read(fds[0], &byte, 1) == 1);
    start.click_ms = since();
    close(fds[0]);
    int status = 0;
    const bool ended
        = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ready && ended;
}

// One run of the floor on the rasteriser threads named (null: the driver's), from
// its start through its one frame to its end: its process CPU in milliseconds;
// false when it did not run.
bool FloorOnce(const std::string& floor, const char* threads, double& cpu_ms)
{
    const pid_t child = fork();
    if (child == 0) {
        if (threads)
            setenv("LP_NUM_THREADS", threads, 1);
        else
            unsetenv("LP_NUM_THREADS");
        execl(floor.c_str(), floor.c_str(), "--frames", "1", nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    if (child <= 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return false;
    cpu_ms = Ms(usage.ru_utime) + Ms(usage.ru_stime);
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(std::atoi(argv[2]), std::strcmp(argv[3], "player") == 0);
    const int starts = argc > 1 ? std::atoi(argv[1]) : 9;
    if (starts < 1) {
        std::fprintf(stderr, "usage: cold_start_benchmark [starts]\n");
        return 2;
    }
    char folder[] = "/tmp/cold_start_XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("cold_start_benchmark: no save folder");
        return 1;
    }
    setenv("QUARN_WORK_DIR", folder, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The environment's count for every start, or the game's and the driver's in turns.
    const char* named = std::getenv("LP_NUM_THREADS");
    const std::string fixed = named && *named ? named : "";
    const char* ways[2] = { fixed.empty() ? desktop::CRendererThreads::k_count : fixed.c_str(),
        fixed.empty() ? nullptr : fixed.c_str() };
    const int way_count = fixed.empty() ? 2 : 1;
    Start start;
    if (!StartOnce(argv[0], true, ways[0], start)) {
        std::fprintf(stderr, "cold_start_benchmark: the first start made no player\n");
        std::filesystem::remove_all(folder);
        return 1;
    }
    std::vector<double> menu;
    std::vector<double> menu_cpu;
    std::vector<double> click;
    std::vector<double> driver_cpu;
    // The floor after each start on the game's threads, and that start's CPU above it.
    const std::string floor = (std::filesystem::path(argv[0]).parent_path() / "gl_floor").string();
    std::vector<double> floor_cpu;
    std::vector<double> above_floor;
    for (int i = 0; i < starts * way_count; ++i) {
        // Each way starts first in every other pair, so that both meet the load alike.
        const int way = way_count == 1 ? 0 : (i % 2) ^ ((i / 2) % 2);
        if (!StartOnce(argv[0], false, ways[way], start)) {
            std::fprintf(stderr, "cold_start_benchmark: start %d never reached the main menu\n", i + 1);
            std::filesystem::remove_all(folder);
            return 1;
        }
        std::printf("start %2d: rasteriser threads %-9s menu's first frame %8.1f ms (CPU %8.1f ms), takes a "
                    "click %8.1f ms\n",
            i + 1, ways[way] ? ways[way] : "driver's", start.menu_ms, start.menu_cpu_ms, start.click_ms);
        if (way == 1) {
            driver_cpu.push_back(start.menu_cpu_ms);
            continue;
        }
        menu.push_back(start.menu_ms);
        menu_cpu.push_back(start.menu_cpu_ms);
        click.push_back(start.click_ms);
        double floor_ms = 0.0;
        if (FloorOnce(floor, ways[0], floor_ms)) {
            std::printf("          the floor beside it: process CPU %8.1f ms\n", floor_ms);
            floor_cpu.push_back(floor_ms);
            above_floor.push_back(start.menu_cpu_ms - floor_ms);
        }
    }
    std::filesystem::remove_all(folder);
    const double cpu = Median(menu_cpu);
    std::vector<double> entry;
    for (std::size_t i = 0; i < click.size(); ++i)
        entry.push_back(click[i] - menu[i]);
    double load[3] = {};
    getloadavg(load, 3);
    // Wall times count the machine's other work; the process's CPU time is the
    // figure held against the limit.
    std::printf("\nRasteriser threads: %s", fixed.empty() ? "the game's (0)" : fixed.c_str());
    if (!driver_cpu.empty())
        std::printf("; in the same run with the driver's threads the menu's first frame took process CPU "
                    "%.1f ms (%d starts)",
            Median(driver_cpu), starts);
    std::printf(
        "\nCold start, splash pictures skipped, %d starts (medians), load %.1f:\n"
        "  the menu's first frame      %8.1f ms wall, process CPU %8.1f ms against at most %.0f ms: %s\n"
        "  the main menu takes a click %8.1f ms wall: the start %.1f ms and the menu's entry %.1f ms\n"
        "                              (its curtain's fade, about a second by design; no limit)\n",
        starts, load[0], Median(menu), cpu, k_budget_ms, cpu <= k_budget_ms ? "yes" : "no", Median(click),
        Median(menu), Median(entry));
    if (floor_cpu.empty()) {
        std::printf("  the floor did not run (%s)\n", floor.c_str());
    } else {
        std::printf(
            "  the floor beside them (SDL's window and GL context, a texture drawn once, no engine):\n"
            "                              process CPU %8.1f ms (%zu runs); the menu's first frame above it "
            "%.1f ms\n",
            Median(floor_cpu), floor_cpu.size(), Median(above_floor));
    }
    return 0;
}
