// Frames drawn whole against frames drawn only where they changed, over the
// picture kept from the frame before, on the engine's graphics system headless at
// 1024x768, in one run: the two ways take turns frame by frame, so they meet the
// same load on the machine. Each frame is timed up to glFinish (the rasteriser
// has finished), probe included, and the median of each is reported.
//   board  an opaque background under 8 x 8 blended chips, one chip sliding and
//          a pointer sprite moving every frame;
//   shop   the background under three blended full-screen layers (the city),
//          panels, and 200 sparks of fireworks flying in one corner.
// The argument chooses both ways in turns (0), or one way alone: whole (1) or damage (2),
// or damage with the picture presented whole and swapped (3) where the window could
// present only the redrawn rectangles.
// Run with SDL_VIDEODRIVER=offscreen from the build's bin folder, in a Release build;
// in a window, one way alone gives the CPU it costs with the window's server.
#include "collecting_reporter.h"
#include "frame_benchmarks.h"
#include "frame_clock.h"
#include "graphics/impl/ogl_graphics.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/graphics_manager.h"
#include "quarn/kernel/impl/window_manager.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace quarn;

texture_handle MakeTexture(IGraphics& graphics, int width, int height, std::uint32_t alpha)
{
    texture_handle texture = graphics.CreateTexture(width, height);
    std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
    for (int i = 0; i < width * height; ++i)
        pixels[i] = (alpha << 24) | static_cast<std::uint32_t>(i * 2654435761u >> 8 & 0xFFFFFFu);
    texture->Unlock();
    return texture;
}

Quad MakeQuad(float left, float top, float right, float bottom, const texture_handle& texture)
{
    Quad quad;
    quad.v[0] = { left, top, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f };
    quad.v[1] = { right, top, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f };
    quad.v[2] = { right, bottom, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f };
    quad.v[3] = { left, bottom, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f };
    quad.texture = texture;
    return quad;
}

struct Engine {
    core::static_interface<kernel_impl::IWindowManager> window;
    core::static_interface<kernel_impl::IGraphicsManager> graphics;
    texture_handle background;
    texture_handle layer;
    texture_handle chip;
    texture_handle spark;
    int frame = 0;

    Engine()
    {
        kernel_impl::IWindowManager::Ini window_ini;
        window_ini.use_view_bounds = false;
        window = kernel_impl::CreateMacWindow({}, window_ini);
        graphics
            = kernel_impl::CreateOglGraphics({}, {}, window->GetWindow(), window->GetWindowInternal(), {});
        IGraphics& g = *gfx();
        background = MakeTexture(g, 1024, 768, 0xFF);
        layer = MakeTexture(g, 1024, 768, 0x60);
        chip = MakeTexture(g, 64, 64, 0xC0);
        spark = MakeTexture(g, 8, 8, 0x90);
    }
    ~Engine()
    {
        background.reset();
        layer.reset();
        chip.reset();
        spark.reset();
        graphics->Destroy();
        window->Destroy();
    }
    IGraphics* gfx() const { return graphics->GetGraphics().get(); }
    kernel_impl::COglGraphics* impl() const { return kernel_impl::COglGraphics::instance(); }

    void Pointer()
    {
        const float x = 300.0f + 200.0f * std::sin(static_cast<float>(frame) * 0.05f);
        const float y = 400.0f + 150.0f * std::cos(static_cast<float>(frame) * 0.05f);
        gfx()->Render(MakeQuad(x, y, x + 32, y + 32, chip));
    }
    void Board()
    {
        gfx()->Render(MakeQuad(0, 0, 1024, 768, background));
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                float x = 256.0f + 64.0f * static_cast<float>(column);
                const float y = 128.0f + 64.0f * static_cast<float>(row);
                if (row == 3 && column == 4)
                    x += static_cast<float>(frame % 64);
                gfx()->Render(MakeQuad(x, y, x + 64, y + 64, chip));
            }
        }
        Pointer();
    }
    void Shop()
    {
        gfx()->Render(MakeQuad(0, 0, 1024, 768, background));
        for (int i = 0; i < 3; ++i)
            gfx()->Render(MakeQuad(0, 0, 1024, 768, layer));
        gfx()->Render(MakeQuad(0, 0, 1024, 96, chip));
        gfx()->Render(MakeQuad(0, 608, 1024, 768, chip));
        QuadArray sparks;
        for (int i = 0; i < 200; ++i) {
            const float t = static_cast<float>((frame + i * 7) % 90) / 90.0f;
            const float angle = static_cast<float>(i) * 0.7f;
            const float x = 820.0f + std::cos(angle) * 150.0f * t;
            const float y = 260.0f + std::sin(angle) * 150.0f * t;
            const Quad q = MakeQuad(x, y, x + 8, y + 8, spark);
            sparks.vertices.insert(sparks.vertices.end(), q.v, q.v + 4);
        }
        sparks.count = 200;
        sparks.texture = spark;
        gfx()->Render(sparks);
    }
    void Scene(bool shop)
    {
        gfx()->BeginScene({});
        gfx()->Clear(0, clear_color);
        if (shop)
            Shop();
        else
            Board();
        gfx()->EndScene();
    }
    // The frame drawn whole, or as the loop draws it: a probe, then what changed.
    void Frame(bool shop, bool damage)
    {
        ++frame;
        impl()->SetFullRedraw(!damage);
        if (damage) {
            impl()->BeginProbe();
            Scene(shop);
            if (impl()->EndProbe())
                return;
        }
        Scene(shop);
        if (impl()->LastSceneIncomplete())
            Scene(shop);
        glFinish();
    }
};

std::unique_ptr<Engine> g_engine;

// The process's CPU time so far, every thread (the rasteriser's too), in ms.
double ProcessCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The argument: 0 both ways in turns; 1 whole only, 2 damage only, 3 damage
// presented whole (for the CPU a way costs, the window's server included,
// measured from outside).
void BM_Frame(benchmark::State& state, bool shop)
{
    if (!g_engine)
        g_engine = std::make_unique<Engine>();
    Engine& engine = *g_engine;
    const auto ways = state.range(0);
    const bool in_parts = engine.impl()->PresentsInParts();
    if (ways == 3)
        engine.impl()->PresentInParts(false);
    FrameClock whole;
    FrameClock damage;
    const double cpu_start = ProcessCpuMs();
    for (auto _ : state) {
        if (ways == 0 || ways == 1) {
            whole.Start();
            engine.Frame(shop, false);
            whole.Stop();
        }
        if (ways != 1) {
            damage.Start();
            engine.Frame(shop, true);
            damage.Stop();
        }
    }
    engine.impl()->PresentInParts(in_parts);
    const auto frames = static_cast<double>(whole.ms.size() + damage.ms.size());
    state.counters["frames"] = frames;
    state.counters["cpu ms"] = frames > 0.0 ? (ProcessCpuMs() - cpu_start) / frames : 0.0;
    const double whole_ms = whole.Median();
    const double damage_ms = damage.Median();
    state.counters["whole ms"] = whole_ms;
    state.counters["damage ms"] = damage_ms;
    state.counters["ratio"] = whole_ms > 0.0 && damage_ms > 0.0 ? damage_ms / whole_ms : 0.0;
}

// A figure of `width` characters with `decimals` decimals, or a dash there where
// it was not measured.
std::string Figure(bool measured, double value, int width, int decimals)
{
    char text[32];
    if (measured)
        std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    else
        std::snprintf(text, sizeof text, "%*s", width, "-");
    return text;
}

class DamageReporter : public CollectingReporter {
protected:
    void PrintSummary(const std::vector<Run>& runs) override
    {
        std::printf("\nFrames drawn whole and drawn where they changed, 1024x768, finished with glFinish "
                    "(medians; a way not run shows as -)\n");
        static const char* const ways[]
            = { "in turns", "whole alone", "damage alone", "damage, shown whole" };
        for (const Run& run : runs) {
            const std::string& args = run.run_name.args;
            const int way = args.empty() ? 0 : args[0] - '0';
            const double whole = Counter(run, "whole ms");
            const double damage = Counter(run, "damage ms");
            std::printf(
                "%-6s %-20s whole %s ms  damage %s ms  damage / whole %s  process CPU a frame %7.3f ms\n",
                run.run_name.function_name.c_str(), way >= 0 && way < 4 ? ways[way] : args.c_str(),
                Figure(way == 0 || way == 1, whole, 7, 3).c_str(), Figure(way != 1, damage, 7, 3).c_str(),
                Figure(way == 0, Counter(run, "ratio"), 5, 2).c_str(), Counter(run, "cpu ms"));
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    for (const bool shop : { false, true }) {
        FrameBenchmarks::Timed(benchmark::RegisterBenchmark(shop ? "shop" : "board", BM_Frame, shop)
                                   ->Arg(0)
                                   ->Arg(1)
                                   ->Arg(2)
                                   ->Arg(3),
            0.3, 2.0);
    }
    return FrameBenchmarks::Run<DamageReporter>(argc, argv, g_engine);
}
