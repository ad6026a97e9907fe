// Frame time of N textured, alpha-blended 32 x 32 quads: through the engine's
// batch on OpenGL ES 1.1, and through SDL2's own accelerated 2D renderer (its
// OpenGL and OpenGL ES 2 back ends) on the same rasteriser, in one process.
// Run with SDL_VIDEODRIVER=offscreen for the headless numbers.
#include "graphics/impl/ogl_graphics.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/graphics_manager.h"
#include "quarn/kernel/impl/window_manager.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quarn;

constexpr int k_size = 32;
const int k_counts[] = { 500, 1000, 2000, 5000 };

// Where the quads go: the same for both renderers, spread over the 1024 x 768 world.
const std::vector<SDL_Point>& Positions()
{
    static const std::vector<SDL_Point> positions = [] {
        std::vector<SDL_Point> out;
        std::uint32_t seed = 12345;
        for (int i = 0; i < 5000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int x = static_cast<int>((seed >> 8) % (1024 - k_size));
            seed = seed * 1664525u + 1013904223u;
            const int y = static_cast<int>((seed >> 8) % (768 - k_size));
            out.push_back({ x, y });
        }
        return out;
    }();
    return positions;
}

// The sprite: a colour ramp whose alpha falls off to the right, as R, G, B, A bytes.
std::vector<std::uint8_t> SpritePixels()
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < k_size; ++y) {
        for (int x = 0; x < k_size; ++x) {
            rgba.push_back(static_cast<std::uint8_t>(x * 8));
            rgba.push_back(static_cast<std::uint8_t>(y * 8));
            rgba.push_back(128);
            rgba.push_back(static_cast<std::uint8_t>(255 - x * 4));
        }
    }
    return rgba;
}

// The fastest frame: the rasteriser's threads share the machine with whatever
// else runs, so the best frame is the fairest figure to compare.
struct FrameClock {
    std::chrono::steady_clock::time_point start;
    double best_ms = 1e9;

    void Start() { start = std::chrono::steady_clock::now(); }
    void Stop()
    {
        const double ms
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms < best_ms)
            best_ms = ms;
    }
};

// The engine's window and graphics system, made on first use and dropped before
// SDL's renderer takes over.
struct Engine {
    core::static_interface<kernel_impl::IWindowManager> window;
    core::static_interface<kernel_impl::IGraphicsManager> graphics;
    texture_handle texture;

    Engine()
    {
        kernel_impl::IWindowManager::Ini window_ini;
        window_ini.use_view_bounds = false;
        window = kernel_impl::CreateMacWindow({}, window_ini);
        graphics
            = kernel_impl::CreateOglGraphics({}, {}, window->GetWindow(), window->GetWindowInternal(), {});
        texture = graphics->GetGraphics()->CreateTexture(k_size, k_size);
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        const std::vector<std::uint8_t> rgba = SpritePixels();
        for (int i = 0; i < k_size * k_size; ++i) {
            const std::uint8_t* p = &rgba[static_cast<std::size_t>(i) * 4];
            pixels[i] = (std::uint32_t { p[3] } << 24) | (std::uint32_t { p[0] } << 16)
                | (std::uint32_t { p[1] } << 8) | p[2];
        }
        texture->Unlock();
    }
    ~Engine()
    {
        texture.reset();
        graphics->Destroy();
        window->Destroy();
    }
};

std::unique_ptr<Engine> g_engine;

void BM_EngineBatch(benchmark::State& state)
{
    if (!g_engine)
        g_engine = std::make_unique<Engine>();
    IGraphics* graphics = g_engine->graphics->GetGraphics().get();
    const auto count = static_cast<std::size_t>(state.range(0));
    Quad quad;
    quad.texture = g_engine->texture;
    quad.render_state = 1;
    const float uv[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    const std::uint32_t first_calls = kernel_impl::COglGraphics::instance()->GetBatch().DrawCalls();
    std::uint8_t pixel[4];
    FrameClock clock;
    for (auto _ : state) {
        clock.Start();
        graphics->BeginScene({});
        graphics->Clear(0xFF000000u, clear_color);
        for (std::size_t i = 0; i < count; ++i) {
            const SDL_Point& at = Positions()[i];
            const float x = static_cast<float>(at.x);
            const float y = static_cast<float>(at.y);
            const float corners[4][2]
                = { { x, y }, { x + k_size, y }, { x + k_size, y + k_size }, { x, y + k_size } };
            for (int v = 0; v < 4; ++v)
                quad.v[v] = { corners[v][0], corners[v][1], 0.0f, 0xFFFFFFFFu, uv[v][0], uv[v][1] };
            graphics->Render(quad);
        }
        graphics->EndScene();
        // Waits for the rasteriser, as a presented frame would.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        clock.Stop();
    }
    state.counters["best ms"] = clock.best_ms;
    const std::uint32_t calls = kernel_impl::COglGraphics::instance()->GetBatch().DrawCalls() - first_calls;
    state.counters["draws/frame"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}

// SDL's renderer on one of its back ends, on its own window.
struct SdlRenderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;

    explicit SdlRenderer(const char* driver)
    {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        // The engine samples its textures linearly; so does SDL here.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window = SDL_CreateWindow("sdl", 0, 0, 1024, 768, 0);
        int index = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == driver)
                index = i;
        }
        if (!window || index < 0)
            return;
        renderer = SDL_CreateRenderer(window, index, SDL_RENDERER_ACCELERATED);
        if (!renderer)
            return;
        texture
            = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, k_size, k_size);
        const std::vector<std::uint8_t> rgba = SpritePixels();
        SDL_UpdateTexture(texture, nullptr, rgba.data(), k_size * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    ~SdlRenderer()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::map<std::string, std::unique_ptr<SdlRenderer>> g_sdl;

void BM_SdlRenderer(benchmark::State& state, const char* driver)
{
    g_engine.reset();
    auto& slot = g_sdl[driver];
    if (!slot)
        slot = std::make_unique<SdlRenderer>(driver);
    if (!slot->renderer) {
        state.SkipWithError((std::string("no SDL renderer ") + driver + ": " + SDL_GetError()).c_str());
        return;
    }
    SDL_Renderer* renderer = slot->renderer;
    const auto count = static_cast<std::size_t>(state.range(0));
    std::uint8_t pixel[4];
    const SDL_Rect first { 0, 0, 1, 1 };
    FrameClock clock;
    for (auto _ : state) {
        clock.Start();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (std::size_t i = 0; i < count; ++i) {
            const SDL_Point& at = Positions()[i];
            const SDL_Rect target { at.x, at.y, k_size, k_size };
            SDL_RenderCopy(renderer, slot->texture, nullptr, &target);
        }
        SDL_RenderPresent(renderer);
        SDL_RenderReadPixels(renderer, &first, SDL_PIXELFORMAT_ABGR8888, pixel, 4);
        clock.Stop();
    }
    state.counters["best ms"] = clock.best_ms;
}

// Prints the usual table, then each renderer's frame time beside the engine's.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto best = run.counters.find("best ms");
            if (!run.error_occurred && best != run.counters.end())
                _ms[run.benchmark_name()] = best->second.value;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nBest frame times\n%8s %14s %18s %8s %18s %8s\n", "quads", "engine ms", "SDL opengl ms",
            "ratio", "SDL opengles2 ms", "ratio");
        for (int count : k_counts) {
            const std::string n = "/" + std::to_string(count) + "/real_time";
            const double ours = Find("BM_EngineBatch" + n);
            const double gl = Find("SDL/opengl" + n);
            const double gles2 = Find("SDL/opengles2" + n);
            std::printf("%8d %14.3f %18.3f %8.2f %18.3f %8.2f\n", count, ours, gl, ours > 0 ? gl / ours : 0.0,
                gles2, ours > 0 ? gles2 / ours : 0.0);
        }
        std::printf("ratio = SDL frame time / engine frame time (above 1: the engine's batch is faster)\n");
    }

private:
    double Find(const std::string& name) const
    {
        auto it = _ms.find(name);
        return it == _ms.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> _ms;
};

} // namespace

int main(int argc, char** argv)
{
    // The rasteriser allocates and frees large per-frame blocks; glibc's adaptive
    // thresholds would otherwise send them to mmap/munmap or not depending on what
    // ran before, which swings frame times by half. Fixed thresholds keep both
    // renderers on the same footing.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    for (int count : k_counts)
        benchmark::RegisterBenchmark("BM_EngineBatch", BM_EngineBatch)
            ->Arg(count)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    for (const char* driver : { "opengl", "opengles2" }) {
        for (int count : k_counts)
            benchmark::RegisterBenchmark((std::string("SDL/") + driver).c_str(), BM_SdlRenderer, driver)
                ->Arg(count)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_engine.reset();
    g_sdl.clear();
    benchmark::Shutdown();
    return 0;
}
