// The match-3 board on the whole engine, headless on the software rasteriser at
// 1024x768, on the largest adventure level (10 x 9 with locks and ice):
//   board_moves  simulated play without drawing: whenever the board is still,
//                the first available move; moves per second of wall time.
//   board_frame  one frame of a busy cascade: the scene's update (the field, its
//                falls, kills and effects) and its drawing, finished with
//                glFinish, beside the floor (the same frame with only the
//                scene's background and labels drawn). The board keeps busy: a
//                move whenever it is still, and a random chip hit every tenth
//                frame. The medians are reported with their ratio and whether
//                the frame stays within 25% of a 16.7 ms frame, and the board
//                frame's process CPU time (every thread's: the rasteriser's too).
// Run with SDL_VIDEODRIVER=offscreen from the build's bin folder (the pak is
// read beside the program), in a Release build. With BOARD_SHOT=FILE.ppm and
// --benchmark_filter=board_frame, the frame after 150 steps of play from the seed
// is written first, the same picture in every run: builds compare it byte for byte.
#include "collecting_reporter.h"
#include "frame_benchmarks.h"
#include "frame_clock.h"
#include "quarn/core/app_time.h"
#include "quarn/core/random.h"
#include "quarn/engine/engine.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "velmora/app/app_init.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/demo/board_demo.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quarn;

constexpr float k_frame_seconds = 1.0f / 60.0f;
constexpr double k_budget_ms = 16.7 * 1.25;
constexpr std::uint32_t k_level = 40;

// The engine as the program starts it, and the board scene on the level.
struct Board {
    engine::ini ini = MakeGameIni(1.0f);
    std::shared_ptr<CBoardDemo> scene;
    std::shared_ptr<CSprite> background;
    std::uint32_t app_ms = 0;

    Board()
    {
        engine::Create(ini);
        kernel_impl::OnActivating(true);
        core::random_seed(12345);
        std::string refusal;
        scene = CBoardDemo::Create(k_level, refusal);
        scene->PreRun();
        background = std::make_shared<CSprite>(engine::rm::sprite_cache->Get("background"), 0.0f, 0.0f);
    }
    ~Board()
    {
        background.reset();
        scene->PostRun();
        scene.reset();
        engine::Destroy();
    }
    CGameField& field() const { return *scene->GetField(); }

    // One step of play: a move when the board is still, then the scene's update.
    // True when a move was made.
    bool Step(bool hit)
    {
        CGameField& board = field();
        bool moved = false;
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        if (board.IsFieldStable() && board.AreMovesEnabled() && board.GetFirstAvailableMove(a, b)) {
            board.PressMainButton(Center(a));
            board.ReleaseMainButton(Center(a));
            board.PressMainButton(Center(b));
            board.ReleaseMainButton(Center(b));
            moved = true;
        }
        if (hit) {
            const auto cells = static_cast<int>(board.Chips().GetCellCount());
            const auto cell = static_cast<std::uint32_t>(core::random_int(0, cells - 1));
            if (board.HasStableChip(cell))
                board.HitCell(cell, 1);
        }
        app_ms += static_cast<std::uint32_t>(k_frame_seconds * 1000.0f);
        app_time::set(app_ms);
        scene->Update(k_frame_seconds);
        return moved;
    }
    static core::point2<float> Center(std::uint32_t cell) { return data::game::level->CellToScrCenter(cell); }
};

std::unique_ptr<Board> g_board;

// The process's CPU time over all its threads, in milliseconds.
double ProcessCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

Board& TheBoard()
{
    if (!g_board)
        g_board = std::make_unique<Board>();
    return *g_board;
}

void BM_BoardMoves(benchmark::State& state)
{
    Board& board = TheBoard();
    std::uint32_t moves = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        moves += board.Step(false) ? 1 : 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["moves/s"] = seconds > 0.0 ? moves / seconds : 0.0;
    state.counters["moves"] = moves;
}

// The board frame after a fixed stretch of play, as a binary PPM.
void WriteShot(Board& board, const char* path)
{
    for (std::uint32_t frame = 1; frame <= 150; ++frame)
        board.Step(frame % 10 == 0);
    IGraphics* graphics = kernel::graphics.get();
    graphics->BeginScene({});
    graphics->Clear(0, clear_color | clear_depth);
    board.scene->Render();
    graphics->EndScene();
    const int width = graphics->GetWorldWidth();
    const int height = graphics->GetWorldHeight();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The offscreen surface keeps the frame after it is presented.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (FILE* out = std::fopen(path, "wb")) {
        std::fprintf(out, "P6 %d %d 255\n", width, height);
        for (int y = height - 1; y >= 0; --y) {
            for (int x = 0; x < width; ++x)
                std::fwrite(&pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4],
                    1, 3, out);
        }
        std::fclose(out);
    }
}

void BM_BoardFrame(benchmark::State& state)
{
    Board& board = TheBoard();
    static bool shot = false;
    if (const char* path = std::getenv("BOARD_SHOT"); path && !shot) {
        shot = true;
        WriteShot(board, path);
    }
    IGraphics* graphics = kernel::graphics.get();
    FrameClock board_clock;
    FrameClock floor_clock;
    FrameClock update_clock;
    std::vector<double> cpu_ms;
    std::uint32_t frame = 0;
    for (auto _ : state) {
        const double cpu_start = ProcessCpuMs();
        board_clock.Start();
        update_clock.Start();
        board.Step(++frame % 10 == 0);
        update_clock.Stop();
        graphics->BeginScene({});
        graphics->Clear(0, clear_color | clear_depth);
        board.scene->Render();
        graphics->EndScene();
        glFinish();
        board_clock.Stop();
        cpu_ms.push_back(ProcessCpuMs() - cpu_start);

        floor_clock.Start();
        graphics->BeginScene({});
        graphics->Clear(0, clear_color | clear_depth);
        board.background->Render();
        graphics->EndScene();
        glFinish();
        floor_clock.Stop();
    }
    const double ours = board_clock.Median();
    const double floor = floor_clock.Median();
    state.counters["board ms"] = ours;
    state.counters["floor ms"] = floor;
    state.counters["update ms"] = update_clock.Median();
    state.counters["board cpu ms"] = Median(cpu_ms);
    state.counters["ratio"] = floor > 0.0 ? ours / floor : 0.0;
    state.counters["fits"] = ours <= k_budget_ms ? 1.0 : 0.0;
}

class BoardReporter : public CollectingReporter {
protected:
    void PrintSummary(const std::vector<Run>& runs) override
    {
        std::printf("\nBoard, level %u, 1024x768, frames finished with glFinish (medians)\n", k_level);
        for (const Run& run : runs) {
            if (Counter(run, "moves/s") > 0.0) {
                std::printf("%-16s %10.0f simulated moves/s (%0.f moves)\n", run.run_name.str().c_str(),
                    Counter(run, "moves/s"), Counter(run, "moves"));
                continue;
            }
            std::printf(
                "%-16s board %7.3f ms (update %6.3f, process CPU %7.3f)  floor %7.3f ms  ratio %5.2f  "
                "within %.1f ms: %s\n",
                run.run_name.str().c_str(), Counter(run, "board ms"), Counter(run, "update ms"),
                Counter(run, "board cpu ms"), Counter(run, "floor ms"), Counter(run, "ratio"), k_budget_ms,
                Counter(run, "fits") > 0.0 ? "yes" : "no");
        }
        std::printf("ratio = board frame / floor frame (the background alone)\n");
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("board_moves", BM_BoardMoves)
        ->MinWarmUpTime(0.3)
        ->MinTime(2.0)
        ->UseRealTime();
    FrameBenchmarks::Timed(benchmark::RegisterBenchmark("board_frame", BM_BoardFrame), 0.5, 3.0);
    return FrameBenchmarks::Run<BoardReporter>(argc, argv, g_board);
}
