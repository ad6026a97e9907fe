// Particles simulated and drawn by the engine in one frame, on the software
// rasteriser: emitters of the particle binding (update, then their quads
// through the graphics system's batch) against the floor, the same number of
// quads of the same size, texture and blend drawn straight through the batch
// with nothing simulated. Each frame is finished with glFinish; the two kinds
// of frame alternate so they meet the same load, after a warm-up, and the
// medians are reported with their ratio, the binding's update cost per 1,000
// particles, and whether the frame fits in the 16 ms of a 60 Hz display.
// Run with SDL_VIDEODRIVER=offscreen for the headless numbers, in a Release build.
#include "collecting_reporter.h"
#include "frame_benchmarks.h"
#include "frame_clock.h"
#include "graphics/impl/ogl_graphics.h"
#include "memory_file_system.h"
#include "png_bytes.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/graphics_manager.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/particles/impl/magic_provider.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/impl/xml_cache_factory.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quarn;

constexpr double k_frame_seconds = 1.0 / 60.0;
constexpr double k_budget_ms = 16.0;
constexpr int k_per_emitter = 1000;
constexpr float k_mean_size = 9.0f; // the size keys' mean over a particle's life

// 1,000 particles alive at every moment once warm: born at 1,000 a second,
// each living one second, over a circle in the middle of the screen.
const char k_particle_file[] = "particles 1\n"
                               "emitter bench\nduration 2000\nloop yes\nwarmup 1500\n"
                               "layer\nimage p.png 16 16\nblend add\nrate 1000\nmax 1000\nlife 1000\n"
                               "speed 20 60\nspread 360\nshape circle 300\nsize 0:12 1:6\n"
                               "colour 0:FFFFFF 1:FF8040\nalpha 0:1 1:0\nend\nend\n";

std::string SoftDotPng()
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double d = std::hypot(x - 7.5, y - 7.5) / 8.0;
            rgba.insert(
                rgba.end(), { 255, 255, 255, static_cast<std::uint8_t>(d >= 1.0 ? 0 : 255 * (1.0 - d)) });
        }
    }
    const std::vector<std::uint8_t> png = quarn::test::MakePng(16, 16, rgba);
    return std::string(png.begin(), png.end());
}

// The window, graphics system, files, XML cache and binding, with the file
// system, graphics and XML cache in their slots.
struct Engine {
    core::static_interface<kernel_impl::IWindowManager> window;
    core::static_interface<kernel_impl::IGraphicsManager> graphics;
    test::MemoryFileSystem files;
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    bool xml_available = true;
    core::static_interface<engine_impl::IMagicProvider> magic;
    texture_handle dot;
    RenderStateId additive = 0;

    Engine()
    {
        kernel_impl::IWindowManager::Ini window_ini;
        window_ini.use_view_bounds = false;
        window = kernel_impl::CreateMacWindow({}, window_ini);
        graphics
            = kernel_impl::CreateOglGraphics({}, {}, window->GetWindow(), window->GetWindowInternal(), {});
        kernel::graphics.fill(graphics->GetGraphics());
        kernel::fs.fill({ &files, &xml_available });
        engine::rm::xml_cache.fill({ xml.get(), &xml_available });
        files.AddFile("tex/p.png", SoftDotPng());
        files.AddFile("bench.ptc", k_particle_file);
        files.AddFile("bench.xml",
            "<ResourceScript><Particles><Magic texture_folder=\"tex/\"><Data file=\"bench.ptc\"/></Magic>"
            "</Particles></ResourceScript>");
        magic = engine_impl::CreateMagicSystem({});
        magic->GetMagicSystem()->UseScript("bench.xml");

        const std::string png = SoftDotPng();
        dot = gfx()->LoadTexture(png.data(), static_cast<std::uint32_t>(png.size()), 0, nullptr, -1);
        RenderState state;
        state.blend_dest = blend_one;
        additive = gfx()->RegisterRenderState(state);
    }
    ~Engine()
    {
        dot.reset();
        magic->Destroy();
        engine::rm::xml_cache.empty();
        kernel::fs.empty();
        kernel::graphics.empty();
        graphics->Destroy();
        window->Destroy();
    }
    IGraphics* gfx() const { return graphics->GetGraphics().get(); }
    IMagic* binding() const { return magic->GetMagicSystem().get(); }
};

std::unique_ptr<Engine> g_engine;

void FinishFrame()
{
    glFinish();
}

void BM_ParticlesFrame(benchmark::State& state)
{
    if (!g_engine)
        g_engine = std::make_unique<Engine>();
    Engine& e = *g_engine;
    IGraphics* graphics = e.gfx();
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<IMagicEmitter>> emitters;
    for (int i = 0; i < count / k_per_emitter; ++i) {
        emitters.push_back(e.binding()->CreateEmitter("bench"));
        emitters.back()->Loop(true);
        emitters.back()->MoveTo({ 512.0f, 384.0f }, magic_position_normal);
        emitters.back()->Revive(false); // warm: a full second of particles at once
    }
    // The floor's quads, where the particles would be.
    std::vector<core::point2<float>> places;
    std::uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float angle = static_cast<float>((seed >> 8) % 6283) / 1000.0f;
        seed = seed * 1664525u + 1013904223u;
        const float radius = static_cast<float>((seed >> 8) % 340);
        places.push_back({ 512.0f + radius * std::cos(angle), 384.0f + radius * std::sin(angle) });
    }
    Quad quad;
    quad.texture = e.dot;
    quad.render_state = e.additive;

    FrameClock engine_clock;
    FrameClock floor_clock;
    FrameClock update_clock;
    for (auto _ : state) {
        engine_clock.Start();
        graphics->BeginScene({});
        graphics->Clear(0xFF000000u, clear_color);
        update_clock.Start();
        for (const auto& emitter : emitters)
            emitter->Update(k_frame_seconds);
        update_clock.Stop();
        for (const auto& emitter : emitters)
            emitter->Render();
        graphics->EndScene();
        FinishFrame();
        engine_clock.Stop();

        floor_clock.Start();
        graphics->BeginScene({});
        graphics->Clear(0xFF000000u, clear_color);
        for (const core::point2<float>& at : places) {
            const float h = k_mean_size / 2.0f;
            quad.v[0] = { at.x - h, at.y - h, 0.0f, 0x80FFFFFFu, 0.0f, 0.0f };
            quad.v[1] = { at.x + h, at.y - h, 0.0f, 0x80FFFFFFu, 1.0f, 0.0f };
            quad.v[2] = { at.x + h, at.y + h, 0.0f, 0x80FFFFFFu, 1.0f, 1.0f };
            quad.v[3] = { at.x - h, at.y + h, 0.0f, 0x80FFFFFFu, 0.0f, 1.0f };
            graphics->Render(quad);
        }
        graphics->EndScene();
        FinishFrame();
        floor_clock.Stop();
    }
    const double ours = engine_clock.Median();
    const double floor = floor_clock.Median();
    state.counters["engine ms"] = ours;
    state.counters["floor ms"] = floor;
    state.counters["ratio"] = floor > 0.0 ? ours / floor : 0.0;
    state.counters["update us/1000"] = update_clock.Median() * 1000.0 / (count / 1000.0);
    state.counters["fits 16 ms"] = ours <= k_budget_ms ? 1.0 : 0.0;
}

class BudgetReporter : public CollectingReporter {
protected:
    void PrintSummary(const std::vector<Run>& runs) override
    {
        std::printf(
            "\nMedian frame times (ms), frames finished with glFinish; a frame may take at most %.0f ms\n"
            "%-22s %9s %9s %7s %15s  %s\n",
            k_budget_ms, "case", "engine", "floor", "ratio", "update us/1000", "engine within");
        for (const Run& run : runs) {
            const double floor = Counter(run, "floor ms");
            const char* verdict = Counter(run, "fits 16 ms") > 0.0 ? "yes"
                : floor > k_budget_ms                              ? "no: the floor alone takes longer"
                                                                   : "no";
            std::printf("%-22s %9.3f %9.3f %7.2f %15.1f  %s\n",
                (run.run_name.function_name + "/" + run.run_name.args).c_str(), Counter(run, "engine ms"),
                floor, Counter(run, "ratio"), Counter(run, "update us/1000"), verdict);
        }
        std::printf("ratio = engine frame / floor frame (the same quads drawn with nothing simulated)\n");
    }
};

} // namespace

int main(int argc, char** argv)
{
    FrameBenchmarks::Timed(benchmark::RegisterBenchmark("particles_frame", BM_ParticlesFrame)
                               ->Arg(1000)
                               ->Arg(2000)
                               ->Arg(4000)
                               ->Arg(8000)
                               ->Arg(16000)
                               ->Arg(32000),
        0.3, 1.0);
    return FrameBenchmarks::Run<BudgetReporter>(argc, argv, g_engine);
}
