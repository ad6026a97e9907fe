// Frame time of N textured, alpha-blended quads: through the engine's batch on
// OpenGL ES 1.1, and through SDL2's own accelerated 2D renderer (its OpenGL and
// OpenGL ES 2 back ends) on the same rasteriser, in one process. The cases:
// 32 x 32 quads of one texture (fill-bound), and 4 x 4 and 8 x 8 quads of one
// texture or of cells of one atlas, 2,000 to 20,000 a frame (draw-call-bound).
// SDL's renderers are as a user gets them: default flags, SDL's default
// (nearest) sampling, its batching and no depth buffer (the renderer SDL picks
// by itself is its OpenGL one). Every quad moves a pixel each frame; the
// engine's frame is its probe and then the frame, as the game's loop draws a
// changed frame. Each case first checks that all three draw the same colours.
// The three renderers draw a frame each in turn, so they meet the same load on
// the machine; each frame is timed up to a pixel read (the rasteriser has
// finished), after a warm-up, and the median frame of each is reported, in wall
// time and in the process's CPU time. The engine's probe of the unchanged frame
// (asked for again, compared, neither drawn nor presented, as a still screen
// is) is measured alike.
// Run with SDL_VIDEODRIVER=offscreen for the headless numbers.
#include "collecting_reporter.h"
#include "frame_benchmarks.h"
#include "frame_clock.h"
#include "graphics/impl/ogl_graphics.h"
#include "quarn/kernel/graphics.h"
#include "sprite_renderers.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quarn;
using namespace sprites;

// The atlas: cells of the quad's size, side by side.
constexpr int k_atlas_size = 256;
constexpr int k_max_count = 20000;
constexpr int k_largest_quad = 32;

struct Case {
    int size; // quad side in pixels
    bool atlas; // cells of one atlas rather than one small texture
    int count; // quads a frame
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (int count : { 500, 1000, 2000, 5000 })
        cases.push_back({ k_largest_quad, false, count });
    for (int size : { 4, 8 }) {
        for (bool atlas : { false, true }) {
            for (int count : { 2000, 5000, 10000, 20000 })
                cases.push_back({ size, atlas, count });
        }
    }
    return cases;
}

std::string CaseName(const Case& c)
{
    return std::to_string(c.size) + "px/" + (c.atlas ? "atlas" : "texture") + "/" + std::to_string(c.count);
}

// Where the quads go: the same for every renderer, spread over the world.
const std::vector<SDL_Point>& Positions()
{
    static const std::vector<SDL_Point> positions = [] {
        std::vector<SDL_Point> out;
        std::uint32_t seed = 12345;
        for (int i = 0; i < k_max_count; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int x = static_cast<int>((seed >> 8) % (k_world_width - k_largest_quad));
            seed = seed * 1664525u + 1013904223u;
            const int y = static_cast<int>((seed >> 8) % (k_world_height - k_largest_quad));
            out.push_back({ x, y });
        }
        return out;
    }();
    return positions;
}

// The atlas cell quad i draws from, for quads of the size.
SDL_Rect AtlasCell(int i, int size)
{
    const int per_row = k_atlas_size / size;
    const int cell = i % (per_row * per_row);
    return { (cell % per_row) * size, (cell / per_row) * size, size, size };
}

// The engine's window and graphics system with a texture per quad size and the atlas.
struct Engine {
    EngineWindow window;
    std::map<int, texture_handle> textures;
    texture_handle atlas;

    Engine()
    {
        for (int size : { 4, 8, k_largest_quad })
            textures[size] = window.RampTexture(size);
        atlas = window.RampTexture(k_atlas_size);
    }
    ~Engine()
    {
        textures.clear();
        atlas.reset();
    }
};

// The engine's frames of one case: the quad record and its texture coordinates.
class EngineFrames {
public:
    EngineFrames(Engine& engine, const Case& c)
        : _case(c)
        , _graphics(engine.window.Graphics())
        , _uv(static_cast<std::size_t>(c.count) * 4)
    {
        _quad.texture = c.atlas ? engine.atlas : engine.textures[c.size];
        _quad.render_state = 1;
        // The whole texture, or the quad's atlas cell.
        for (int i = 0; i < c.count; ++i) {
            const SDL_Rect cell = c.atlas ? AtlasCell(i, c.size) : SDL_Rect { 0, 0, 1, 1 };
            const float scale = c.atlas ? 1.0f / k_atlas_size : 1.0f;
            float* at = &_uv[static_cast<std::size_t>(i) * 4];
            at[0] = static_cast<float>(cell.x) * scale;
            at[1] = static_cast<float>(cell.y) * scale;
            at[2] = static_cast<float>(cell.x + cell.w) * scale;
            at[3] = static_cast<float>(cell.y + cell.h) * scale;
        }
    }

    void Draw(int shift)
    {
        DrawScene(shift);
        // Waits for the rasteriser, as a presented frame would.
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }

    // The frame's pixels as R, G, B bytes, top row first.
    std::vector<std::uint8_t> ReadFrame()
    {
        DrawScene(0);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(k_world_width) * k_world_height * 4);
        glReadPixels(0, 0, k_world_width, k_world_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return RgbTopDown(rgba, true);
    }

private:
    // Every quad shifted right by `shift` pixels.
    void DrawScene(int shift)
    {
        EngineWindow::MakeCurrent();
        const auto size = static_cast<float>(_case.size);
        _graphics->BeginScene({});
        _graphics->Clear(0xFF000000u, clear_color);
        for (int i = 0; i < _case.count; ++i) {
            const SDL_Point& at = Positions()[static_cast<std::size_t>(i)];
            const float x = static_cast<float>(at.x + shift);
            const float y = static_cast<float>(at.y);
            const float* t = &_uv[static_cast<std::size_t>(i) * 4];
            _quad.v[0] = { x, y, 0.0f, 0xFFFFFFFFu, t[0], t[1] };
            _quad.v[1] = { x + size, y, 0.0f, 0xFFFFFFFFu, t[2], t[1] };
            _quad.v[2] = { x + size, y + size, 0.0f, 0xFFFFFFFFu, t[2], t[3] };
            _quad.v[3] = { x, y + size, 0.0f, 0xFFFFFFFFu, t[0], t[3] };
            _graphics->Render(_quad);
        }
        _graphics->EndScene();
    }

    Case _case;
    IGraphics* _graphics;
    Quad _quad;
    std::vector<float> _uv;
};

// SDL's renderer on one of its back ends, on its own window, with the same textures.
struct SdlRenderer {
    SdlWindow sdl;
    SDL_Renderer* renderer = nullptr;
    std::map<int, SDL_Texture*> textures;
    SDL_Texture* atlas = nullptr;

    explicit SdlRenderer(const char* driver)
        : sdl(driver)
        , renderer(sdl.renderer)
    {
        if (!renderer)
            return;
        for (int size : { 4, 8, k_largest_quad })
            textures[size] = sdl.RampTexture(size);
        atlas = sdl.RampTexture(k_atlas_size);
    }
    ~SdlRenderer()
    {
        for (auto& texture : textures) {
            if (texture.second)
                SDL_DestroyTexture(texture.second);
        }
        if (atlas)
            SDL_DestroyTexture(atlas);
    }

    void Draw(const Case& c, const std::vector<SDL_Rect>& cells, int shift)
    {
        DrawScene(c, cells, shift);
        SDL_RenderPresent(renderer);
        std::uint8_t pixel[4];
        const SDL_Rect first { 0, 0, 1, 1 };
        SDL_RenderReadPixels(renderer, &first, SDL_PIXELFORMAT_ABGR8888, pixel, 4);
    }

    // The frame's pixels as R, G, B bytes, top row first (read before it is presented).
    std::vector<std::uint8_t> ReadFrame(const Case& c, const std::vector<SDL_Rect>& cells)
    {
        DrawScene(c, cells, 0);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(k_world_width) * k_world_height * 4);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), k_world_width * 4);
        SDL_RenderPresent(renderer);
        return RgbTopDown(rgba, false);
    }

private:
    void DrawScene(const Case& c, const std::vector<SDL_Rect>& cells, int shift)
    {
        SDL_Texture* texture = c.atlas ? atlas : textures[c.size];
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < c.count; ++i) {
            const SDL_Point& at = Positions()[static_cast<std::size_t>(i)];
            const SDL_Rect target { at.x + shift, at.y, c.size, c.size };
            SDL_RenderCopy(
                renderer, texture, c.atlas ? &cells[static_cast<std::size_t>(i)] : nullptr, &target);
        }
    }
};

const char* const k_sdl_drivers[] = { "opengl", "opengles2" };

// Everything drawing is made once: the engine first, then SDL's renderers.
struct Renderers {
    Engine engine;
    std::unique_ptr<SdlRenderer> sdl[2];

    Renderers()
    {
        for (int i = 0; i < 2; ++i)
            sdl[i] = std::make_unique<SdlRenderer>(k_sdl_drivers[i]);
    }
};

std::unique_ptr<Renderers> g_renderers;

// One frame of each renderer in turn per iteration, so that all three meet the
// same load; the warm-up runs them all too.
void BM_Frame(benchmark::State& state, Case c)
{
    if (!g_renderers)
        g_renderers = std::make_unique<Renderers>();
    Renderers& r = *g_renderers;
    for (const auto& sdl : r.sdl) {
        if (!sdl->renderer) {
            state.SkipWithError((std::string("no SDL renderer: ") + SDL_GetError()).c_str());
            return;
        }
    }
    EngineFrames engine(r.engine, c);
    std::vector<SDL_Rect> cells;
    for (int i = 0; i < c.count; ++i)
        cells.push_back(AtlasCell(i, c.size));
    IGraphicsInternal* internal = r.engine.window.graphics->GetGraphicsInternal().get();
    kernel_impl::COglGraphics* graphics = kernel_impl::COglGraphics::instance();
    // Both draw the same picture (its colours; alpha is blended as each mode says).
    graphics->SetFullRedraw(true);
    const std::vector<std::uint8_t> our_frame = engine.ReadFrame();
    graphics->SetFullRedraw(false);
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::uint8_t> theirs = r.sdl[i]->ReadFrame(c, cells);
        std::size_t differ = 0;
        for (std::size_t k = 0; k < our_frame.size(); k += 3)
            differ += std::equal(&our_frame[k], &our_frame[k] + 3, &theirs[k]) ? 0 : 1;
        state.counters["differ " + std::string(k_sdl_drivers[i])] = static_cast<double>(differ);
    }
    std::uint32_t draws = 0;
    FrameClock clocks[3];
    FrameClock draw_clock;
    FrameClock probe_clock;
    bool probes_right = true;
    int shift = 0;
    for (auto _ : state) {
        // Every quad moves a pixel each frame, on every renderer.
        shift ^= 1;
        const std::uint32_t first_calls = graphics->GetBatch().DrawCalls();
        // As the game's loop draws a changed frame: its probe, then the frame.
        clocks[0].Start();
        internal->BeginProbe();
        engine.Draw(shift);
        probes_right = !internal->EndProbe() && probes_right;
        draw_clock.Start();
        engine.Draw(shift);
        draw_clock.Stop();
        clocks[0].Stop();
        draws += graphics->GetBatch().DrawCalls() - first_calls;
        // The same frame asked for again, as a still screen is.
        probe_clock.Start();
        internal->BeginProbe();
        engine.Draw(shift);
        probes_right = internal->EndProbe() && probes_right;
        probe_clock.Stop();
        for (int i = 0; i < 2; ++i) {
            clocks[i + 1].Start();
            r.sdl[i]->Draw(c, cells, shift);
            clocks[i + 1].Stop();
        }
    }
    if (!probes_right) {
        state.SkipWithError("a probe missed a change or saw one in the same frame");
        return;
    }
    const double ours = clocks[0].Median();
    const double our_cpu = clocks[0].CpuMedian();
    state.counters["engine ms"] = ours;
    state.counters["engine cpu"] = our_cpu;
    for (int i = 0; i < 2; ++i) {
        const double theirs = clocks[i + 1].Median();
        const double their_cpu = clocks[i + 1].CpuMedian();
        const std::string driver = k_sdl_drivers[i];
        state.counters["SDL " + driver + " ms"] = theirs;
        state.counters["SDL " + driver + " cpu"] = their_cpu;
        state.counters["ratio " + driver] = ours > 0 ? theirs / ours : 0.0;
        state.counters["cpu ratio " + driver] = our_cpu > 0 ? their_cpu / our_cpu : 0.0;
    }
    state.counters["draw cpu"] = draw_clock.CpuMedian();
    state.counters["probe cpu"] = probe_clock.CpuMedian();
    state.counters["draws/frame"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
}

// Prints the usual table, then the median frames side by side.
class ComparingReporter : public CollectingReporter {
protected:
    void PrintSummary(const std::vector<Run>& runs) override
    {
        for (const char* kind : { "ms", "cpu" }) {
            const std::string k = kind;
            const std::string ratio = k == "ms" ? "ratio " : "cpu ratio ";
            std::printf("\nMedian frame %s (ms)\n%-18s %8s %7s %10s %7s %10s %7s %7s\n",
                k == "ms" ? "times" : "CPU times", "case", "engine", "draws", "SDL gl", "ratio", "SDL gles2",
                "ratio", "best");
            for (const Run& run : runs) {
                const double gl = Counter(run, ratio + "opengl");
                const double gles2 = Counter(run, ratio + "opengles2");
                std::printf("%-18s %8.3f %7.0f %10.3f %7.2f %10.3f %7.2f %7.2f\n",
                    run.run_name.function_name.c_str(), Counter(run, "engine " + k),
                    Counter(run, "draws/frame"), Counter(run, "SDL opengl " + k), gl,
                    Counter(run, "SDL opengles2 " + k), gles2, std::min(gl, gles2));
            }
        }
        std::printf("\nPixels whose colour differs from the engine's frame (of %d)\n%-18s %10s %10s\n",
            k_world_width * k_world_height, "case", "SDL gl", "SDL gles2");
        for (const Run& run : runs)
            std::printf("%-18s %10.0f %10.0f\n", run.run_name.function_name.c_str(),
                Counter(run, "differ opengl"), Counter(run, "differ opengles2"));
        std::printf("\nMedian CPU times of the engine's frame without its probe, and of its probe of the "
                    "unchanged frame (ms)\n%-18s %8s %8s\n",
            "case", "draw", "probe");
        for (const Run& run : runs)
            std::printf("%-18s %8.3f %8.3f\n", run.run_name.function_name.c_str(), Counter(run, "draw cpu"),
                Counter(run, "probe cpu"));
        std::printf("ratio = SDL's / the engine's (above 1: the engine's batch is faster); best: against "
                    "SDL's faster renderer\n");
    }
};

} // namespace

int main(int argc, char** argv)
{
    for (const Case& c : Cases())
        FrameBenchmarks::Timed(benchmark::RegisterBenchmark(CaseName(c).c_str(), BM_Frame, c), 0.3, 1.0);
    return FrameBenchmarks::Run<ComparingReporter>(argc, argv, g_renderers);
}
