// The particle library's cost per 1,000 living particles: one update of a frame
// (1/60 s) and one fill of the quads to draw, on an emitter at its steady count
// with every per-particle feature in use (gravity, spin, spread, a circle shape,
// size, colour and alpha over life, an animated strip). "floor" is the same
// motion and corner arithmetic over plain arrays with no tracks, emission or
// bookkeeping: the least such a frame can cost. Every run reports its heap
// allocations per iteration, which must be 0.
#include "alloc_counter.h"
#include "pfx/library.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double frame_ms = 1000.0 / 60.0;

// Layers of up to 4000 particles, each living 1 s and born at a rate that keeps
// the layer full.
std::string Definition(int particles)
{
    std::string text = "particles 1\nemitter bench\nduration 1000\nloop yes\n";
    for (int left = particles; left > 0; left -= 4000) {
        const int count = std::min(left, 4000);
        text += "layer\nimage p.png 16 16\nframes 4\nblend add\n";
        text += "rate " + std::to_string(count) + "\nmax " + std::to_string(count) + "\nlife 1000\n";
        text += "speed 50 200\nspread 360\nshape circle 20\ngravity 0 300\nspin -180 180\nsize_random 0.3\n";
        text += "size 0:4 0.5:12 1:2\ncolour 0:FFFFFF 0.5:FFC040 1:FF4000\nalpha 0:0 0.1:1 1:0\nend\n";
    }
    return text + "end\n";
}

struct Bench {
    explicit Bench(int particles)
    {
        const std::string text = Definition(particles);
        const pfx::FileHandle file = library.OpenFile(text.data(), text.size(), nullptr);
        emitter = library.LoadEmitter(file, "bench");
        library.CreateAtlases(256, 256);
        library.SetPosition(emitter, { 512.0f, 384.0f });
        // Two seconds to reach the steady count.
        for (int i = 0; i < 120; ++i)
            library.Update(emitter, frame_ms);
    }
    pfx::Library library;
    pfx::EmitterHandle emitter = pfx::no_handle;
};

void Report(benchmark::State& state, double particles, std::uint64_t allocations)
{
    state.counters["particles"] = particles;
    // Thousands of particles per iteration, inverted so that the rate reads as
    // nanoseconds per 1,000 particles.
    state.counters["ns_per_1000"] = benchmark::Counter(particles / 1000.0 * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_iter"] = static_cast<double>(allocations)
        / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_Update(benchmark::State& state)
{
    Bench bench(static_cast<int>(state.range(0)));
    double particles = 0.0;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.library.Update(bench.emitter, frame_ms));
        particles += bench.library.ParticleCount(bench.emitter);
    }
    Report(state, particles / static_cast<double>(state.iterations()), AllocationCount() - before);
}
BENCHMARK(BM_Update)->Arg(1000)->Arg(4000)->Arg(8000);

void BM_FillRenderList(benchmark::State& state)
{
    Bench bench(static_cast<int>(state.range(0)));
    const int layers = bench.library.LayerCount(bench.emitter);
    pfx::RenderList list;
    const double particles = bench.library.ParticleCount(bench.emitter);
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        for (int layer = 0; layer < layers; ++layer) {
            bench.library.FillRenderList(bench.emitter, layer, &list);
            benchmark::DoNotOptimize(list.quads);
        }
        benchmark::ClobberMemory();
    }
    Report(state, particles, AllocationCount() - before);
}
BENCHMARK(BM_FillRenderList)->Arg(1000)->Arg(4000)->Arg(8000);

// The floor: motion under gravity and spin, then four turned corners and a
// colour per particle, over arrays.
void BM_FloorUpdateAndFill(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<float> x(count), y(count), vx(count), vy(count), angle(count), spin(count);
    for (std::size_t i = 0; i < count; ++i) {
        vx[i] = std::cos(static_cast<float>(i)) * 0.1f;
        vy[i] = std::sin(static_cast<float>(i)) * 0.1f;
        spin[i] = 0.01f * static_cast<float>(i % 7);
    }
    std::vector<pfx::ParticleQuad> quads(count);
    const float dt = static_cast<float>(frame_ms);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            x[i] += vx[i] * dt;
            y[i] += (vy[i] + 0.5f * 3e-4f * dt) * dt;
            vy[i] += 3e-4f * dt;
            angle[i] += spin[i] * dt;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const float c = std::cos(angle[i]) * 4.0f;
            const float s = std::sin(angle[i]) * 4.0f;
            quads[i].corners[0] = { x[i] - c + s, y[i] - s - c, 0.0f, 0.0f };
            quads[i].corners[1] = { x[i] + c + s, y[i] + s - c, 1.0f, 0.0f };
            quads[i].corners[2] = { x[i] + c - s, y[i] + s + c, 1.0f, 1.0f };
            quads[i].corners[3] = { x[i] - c - s, y[i] - s + c, 0.0f, 1.0f };
            quads[i].colour = 0xFFFFFFFFu;
        }
        benchmark::DoNotOptimize(quads.data());
        benchmark::ClobberMemory();
    }
    Report(state, static_cast<double>(count), 0);
}
BENCHMARK(BM_FloorUpdateAndFill)->Arg(1000)->Arg(4000)->Arg(8000);

} // namespace

BENCHMARK_MAIN();
