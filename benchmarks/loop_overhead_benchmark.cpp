// The frame loop's own cost per frame: RunFrame with a runnable that draws
// nothing, on the headless window and graphics system, with the real input and
// media systems, with and without the status overlay (five labels in a 5 x 10
// font). Such a frame asks for the picture already on the screen, so the loop
// probes it and neither draws nor presents it: without the overlay the figure is
// the loop's cost at rest; with it, the frames where the overlay's text changed
// are drawn there. The bare frame (BeginScene, Clear, EndScene, drawn whole every
// time) is what a frame that draws costs at least. "null graphics" puts a
// graphics system that draws nothing in the slot, to show the loop's CPU work
// alone (gate, stamp, clock, input, media, the labels' formatting and vertices).
// Every frame ends with glFinish, so a figure is the frame's whole cost, the
// rasteriser's work included, and not just the time to queue it. Every run
// reports its heap allocations per frame and warms up first (the rasteriser
// compiles its first frame's code, a long first frame that would otherwise end
// the run after one iteration).
// Run with SDL_VIDEODRIVER=offscreen for the headless numbers.
#include "alloc_counter.h"
#include "collecting_reporter.h"
#include "fake_caches.h"
#include "null_graphics.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/graphics_manager.h"
#include "quarn/kernel/impl/input_manager.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/kernel/input.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/kernel/window.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/systems/impl/loop_provider.h"
#include "quarn/systems/impl/media_provider.h"
#include "quarn/systems/media.h"
#include "quarn/systems/runnable.h"
#include "recording_log.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace quarn;

class IdleRunnable : public IRunnable {
public:
    void ProcessInput(float) override { }
    bool Update(float) override { return true; }
    void Render() override { }
    void PreRun() override { }
    void PostRun() override { }
    bool Awake() override { return true; }
    bool Hibernate() override { return true; }
    bool Terminate() override { return true; }
    bool Restore() override { return true; }
};

// One font of 5 x 10 letters on a white texture; every text is empty.
class BenchLocale : public test::FakeLocaleCache {
public:
    explicit BenchLocale(IGraphics* graphics)
    {
        texture_handle texture = graphics->CreateTexture(64, 32);
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        for (int i = 0; i < 64 * 32; ++i)
            pixels[i] = 0xFFFFFFFFu;
        texture->Unlock();
        fonts.push_back(test::BoxFont(texture));
        default_text = "";
    }
};

// The services the loop reaches, made once and published in their slots.
struct Engine {
    test::RecordingLog log;
    core::static_interface<kernel_impl::IWindowManager> window;
    core::static_interface<kernel_impl::IGraphicsManager> graphics;
    core::static_interface<kernel_impl::IInputManager> input;
    core::static_interface<engine_impl::IMediaProvider> media;
    std::unique_ptr<BenchLocale> locale;
    test::NullGraphics null_graphics;
    bool locale_available = true;
    bool log_available = true;
    bool null_graphics_available = true;

    Engine()
    {
        kernel::log.fill({ &log, &log_available });
        kernel_impl::IWindowManager::Ini window_ini;
        window_ini.use_view_bounds = false;
        window = kernel_impl::CreateMacWindow(kernel::log.handle(), window_ini);
        kernel::window.fill(window->GetWindow());
        kernel::window_internal.fill(window->GetWindowInternal());
        graphics = kernel_impl::CreateOglGraphics(
            kernel::log.handle(), {}, window->GetWindow(), window->GetWindowInternal(), {});
        kernel::graphics.fill(graphics->GetGraphics());
        kernel::graphics_internal.fill(graphics->GetGraphicsInternal());
        input = kernel_impl::CreateWinInput(kernel::log.handle(), window->GetWindow(),
            window->GetWindowInternal(), graphics->GetGraphics(), {});
        kernel::input.fill(input->GetInput());
        kernel::input_internal.fill(input->GetInputInternal());
        kernel::mouse.fill(input->GetMouse());
        kernel::keyboard.fill(input->GetKeyboard());
        media = engine_impl::CreateMediaSystem();
        engine::media.fill(media->GetMediaSystem());
        engine::media_internal.fill(media->GetMediaInternalSystem());
        locale = std::make_unique<BenchLocale>(graphics->GetGraphics().get());
        engine::rm::locale_cache.fill({ locale.get(), &locale_available });
    }
    ~Engine()
    {
        engine::rm::locale_cache.empty();
        locale.reset();
        engine::media_internal.empty();
        engine::media.empty();
        media->Destroy();
        kernel::keyboard.empty();
        kernel::mouse.empty();
        kernel::input_internal.empty();
        kernel::input.empty();
        input->Destroy();
        kernel::graphics_internal.empty();
        kernel::graphics.empty();
        graphics->Destroy();
        kernel::window_internal.empty();
        kernel::window.empty();
        window->Destroy();
        kernel::log.empty();
    }
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

// Allocations per iteration since `before`.
void CountAllocations(benchmark::State& state, std::uint64_t before)
{
    const std::uint64_t made = AllocationCount() - before;
    state.counters["allocs/frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}

void BM_BareFrame(benchmark::State& state)
{
    IGraphics* graphics = TheEngine().graphics->GetGraphics().get();
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        graphics->BeginScene({});
        graphics->Clear(0, clear_color | clear_depth);
        graphics->EndScene();
        glFinish();
    }
    CountAllocations(state, before);
}

void RunLoop(benchmark::State& state, bool real_graphics)
{
    Engine& engine = TheEngine();
    if (!real_graphics)
        kernel::graphics.fill({ &engine.null_graphics, &engine.null_graphics_available });
    engine_impl::ILoopProvider::Ini ini;
    ini.fps = 0.0f;
    ini.show_status = state.range(0) != 0;
    auto provider = engine_impl::CreateLoopSystem(ini);
    // Three errors, warnings and debug entries, so that every count label of the
    // overlay is drawn.
    engine.log.Clear();
    for (int i = 0; i < 3; ++i) {
        engine.log.Error("error");
        engine.log.Warning("warning");
        engine.log.Debug("debug");
    }
    ILoop* loop = provider->GetLoopSystem().get();
    IdleRunnable runnable;
    // The first frame starts the run and lays the labels out.
    loop->RunFrame(&runnable);
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(loop->RunFrame(&runnable));
        glFinish();
    }
    CountAllocations(state, before);
    loop->RunFrame(nullptr);
    provider->Destroy();
    if (!real_graphics)
        kernel::graphics.fill(engine.graphics->GetGraphics());
}

void BM_LoopFrame(benchmark::State& state)
{
    RunLoop(state, true);
}

void BM_LoopNullGraphics(benchmark::State& state)
{
    RunLoop(state, false);
}

// The rasteriser's threads do much of a drawn frame's work: wall-clock time is the figure.
BENCHMARK(BM_BareFrame)->UseRealTime()->MinWarmUpTime(0.5)->MinTime(1.0);
BENCHMARK(BM_LoopFrame)->ArgName("overlay")->Arg(0)->Arg(1)->UseRealTime()->MinWarmUpTime(0.5)->MinTime(1.0);
BENCHMARK(BM_LoopNullGraphics)->ArgName("overlay")->Arg(0)->Arg(1)->MinWarmUpTime(0.2);

class LoopReporter : public CollectingReporter {
protected:
    void PrintSummary(const std::vector<Run>& runs) override
    {
        std::printf("\nMean time a frame, over the iterations given\n");
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            const bool overlay = run.run_name.args.find("overlay:1") != std::string::npos;
            const char* what = name == "BM_BareFrame" ? "a frame drawn whole (Begin, Clear, End), wall"
                : name == "BM_LoopFrame"
                ? (overlay ? "the loop with its overlay, drawn where the text changed, wall"
                           : "the loop at rest (probed, not drawn), wall")
                : (overlay ? "the loop's CPU work with the overlay's labels" : "the loop's CPU work alone");
            const double in_unit
                = name == "BM_LoopNullGraphics" ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            std::printf("  %-62s %10.3f us  (%lld frames)\n", what,
                in_unit * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit),
                static_cast<long long>(run.iterations));
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    LoopReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
