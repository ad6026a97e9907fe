// The audio mixer's processor time per device buffer (1024 frames of stereo floats
// at 44.1 kHz, 23 ms of sound), side by side with SDL2_mixer's on the same work.
//
// Ours runs on the benchmark's thread. SDL2_mixer mixes on SDL's audio thread,
// which the disk driver runs flat out into /dev/null; its hooks read that thread's
// processor clock around each buffer. Each case warms up, then takes the mean
// buffer ("mean_us"): a stream decodes a packet only every few buffers, so its
// median buffer decodes nothing and would hide the decoder's work. The median
// buffer is reported beside it. The cases run in short repetitions, shuffled so
// both mixers meet the same load on the machine, and the closing table gives the
// median over the repetitions and the ratio ours / SDL2_mixer (below 1: ours
// costs less).

#include "alayer/mixer.h"
#include "alloc_counter.h"
#include "median.h"
#include "test_sounds.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int rate = 44100;
constexpr int frames = 1024;
constexpr int warm_up_buffers = 200;
const int copy_counts[] = { 1, 8, 32, 128 };

double ThreadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Per-buffer times of one case: each iteration's, less the buffer's cost with
// nothing playing (`idle`, for the streams); the mean and the median as
// counters; and the heap allocations made while mixing.
struct Timings {
    std::vector<double> seconds;
    std::uint64_t allocations = 0;
    double idle = 0.0;

    explicit Timings(benchmark::State& state, double idle_seconds = 0.0)
        : idle(idle_seconds)
    {
        seconds.reserve(static_cast<std::size_t>(state.max_iterations));
    }
    void Add(benchmark::State& state, double s, std::uint64_t allocated = 0)
    {
        state.SetIterationTime(std::max(s - idle, 0.0));
        if (seconds.size() < seconds.capacity())
            seconds.push_back(s - idle);
        allocations += allocated;
    }
    void Report(benchmark::State& state, int channels) const
    {
        const double mean = Mean(seconds);
        state.counters["mean_us"] = mean * 1e6;
        state.counters["median_us"] = Median(seconds) * 1e6;
        // Processor time one channel costs per second of sound.
        state.counters["ns_per_channel_sec"] = mean * 1e9 * rate / frames / channels;
        state.counters["allocs/buffer"] = static_cast<double>(allocations)
            / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    }
};

// A sine at the output rate, mono or stereo (the right channel inverted).
std::vector<float> Tone(int channels, int length)
{
    std::vector<float> out;
    for (float x : quarn::test::SineSound(440.0f, 0.2f, length, rate)) {
        out.push_back(x);
        if (channels == 2)
            out.push_back(-x);
    }
    return out;
}

std::string ToneWav(int channels)
{
    return quarn::test::MakeWav(Tone(channels, rate), channels, rate);
}

std::string MusicOgg()
{
    std::vector<float> tone;
    for (float x : quarn::test::SineSound(330.0f, 0.3f, rate * 4, rate)) {
        tone.push_back(x);
        tone.push_back(x * 0.5f);
    }
    return quarn::test::MakeOgg(tone, 2, rate);
}

// Pan of copy i, -100..+100, as both mixers get it.
float PanOf(int i)
{
    return static_cast<float>(i % 200 - 100);
}

enum class Copies { centred, panned, resampled };

// Ours: looping copies of one sample.
void OurCopies(benchmark::State& state, int sample_channels, Copies kind)
{
    const int copies = static_cast<int>(state.range(0));
    alayer::Mixer mixer(rate, 256);
    // Resampled copies play a mono sample recorded at half the rate, each a little faster.
    const int sample_rate = kind == Copies::resampled ? rate / 2 : rate;
    const std::vector<float> pcm = kind == Copies::resampled
        ? quarn::test::SineSound(440.0f, 0.2f, sample_rate, sample_rate)
        : Tone(sample_channels, rate);
    const std::string wav = quarn::test::MakeWav(pcm, sample_channels, sample_rate);
    const alayer::Handle sample = mixer.LoadSample(wav.data(), wav.size(), copies, false);
    for (int i = 0; i < copies; ++i) {
        const alayer::Handle copy = mixer.SampleChannel(sample, true);
        mixer.SetLoop(copy, true);
        if (kind != Copies::centred)
            mixer.SetAttribute(copy, alayer::Attribute::pan, PanOf(i));
        if (kind == Copies::resampled)
            mixer.SetAttribute(copy, alayer::Attribute::rate, sample_rate * (1.0f + 0.01f * (i % 7)));
        mixer.Play(copy, true);
    }
    std::vector<float> out(2 * frames);
    for (int i = 0; i < warm_up_buffers; ++i)
        mixer.Mix(out.data(), frames);
    Timings timings(state);
    for (auto _ : state) {
        const std::uint64_t allocations = AllocationCount();
        const double start = ThreadSeconds();
        mixer.Mix(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
        timings.Add(state, ThreadSeconds() - start, AllocationCount() - allocations);
    }
    timings.Report(state, copies);
}

// Feeds and mixes one buffer; its processor time.
double FeedAndMix(alayer::Mixer& mixer, std::vector<float>& out)
{
    const double start = ThreadSeconds();
    mixer.Feed();
    mixer.Mix(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
    return ThreadSeconds() - start;
}

// Ours: looping Ogg Vorbis streams, decoding included (the decoding thread's
// work). Like the peer's music, the figure is what the streams add to the idle
// mixer's buffer.
void OurOggStreams(benchmark::State& state)
{
    const int streams = static_cast<int>(state.range(0));
    alayer::Mixer mixer(rate);
    std::vector<float> out(2 * frames);
    std::vector<double> idle;
    for (int i = 0; i < warm_up_buffers; ++i)
        idle.push_back(FeedAndMix(mixer, out));
    const double idle_mean = Mean(idle);
    const std::string ogg = MusicOgg();
    for (int i = 0; i < streams; ++i) {
        const alayer::Handle stream = mixer.CreateStream(ogg.data(), ogg.size());
        mixer.SetLoop(stream, true);
        mixer.Play(stream, true);
    }
    for (int i = 0; i < warm_up_buffers; ++i)
        FeedAndMix(mixer, out);
    Timings timings(state, idle_mean);
    for (auto _ : state) {
        const std::uint64_t allocations = AllocationCount();
        const double seconds = FeedAndMix(mixer, out);
        timings.Add(state, seconds, AllocationCount() - allocations);
    }
    timings.Report(state, streams);
    state.counters["idle_us"] = idle_mean * 1e6;
}

// SDL2_mixer, opened for one case and closed after it. Its audio thread records
// the processor time of every buffer: from the music hook (the callback's first
// step) to the post-mix hook (its last) when channels are measured, from one
// post-mix to the next when music plays (the hook would replace the music).
class Peer {
public:
    explicit Peer(bool music)
        : _music(music)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
        if (Mix_OpenAudioDevice(rate, AUDIO_F32SYS, 2, frames, nullptr, 0) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        _open = true;
        Mix_SetPostMix(&Peer::AfterMix, this);
        if (!music)
            Mix_HookMusic(&Peer::BeforeMix, this);
    }
    ~Peer()
    {
        if (!_open)
            return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        // The hooks outlive the device: the next case starts without them.
        Mix_HookMusic(nullptr, nullptr);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool open() const { return _open; }

    // The processor time of the next buffer the audio thread finishes.
    double Next()
    {
        const unsigned seen = _count.load(std::memory_order_acquire);
        while (_count.load(std::memory_order_acquire) == seen)
            std::this_thread::yield();
        return _last.load(std::memory_order_relaxed);
    }

    // The mean buffer with nothing playing: the audio thread's own round trip.
    double Idle()
    {
        std::vector<double> idle;
        for (int i = 0; i < warm_up_buffers; ++i)
            idle.push_back(Next());
        return Mean(idle);
    }

private:
    static void SDLCALL BeforeMix(void* self, Uint8*, int)
    {
        static_cast<Peer*>(self)->_start = ThreadSeconds();
    }
    static void SDLCALL AfterMix(void* self, Uint8*, int)
    {
        auto* me = static_cast<Peer*>(self);
        const double now = ThreadSeconds();
        if (me->_start > 0.0)
            me->_last.store(now - me->_start, std::memory_order_relaxed);
        if (me->_music)
            me->_start = now;
        me->_count.fetch_add(1, std::memory_order_release);
    }

    bool _music;
    bool _open = false;
    double _start = 0.0; // audio thread only
    std::atomic<double> _last { 0.0 };
    std::atomic<unsigned> _count { 0 };
};

// SDL_RWops over a string that outlives them.
SDL_RWops* Bytes(const std::string& bytes)
{
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

void PeerCopies(benchmark::State& state, int sample_channels, Copies kind)
{
    const int copies = static_cast<int>(state.range(0));
    Peer peer(false);
    if (!peer.open()) {
        state.SkipWithError((std::string("SDL2_mixer: ") + Mix_GetError()).c_str());
        return;
    }
    const std::string wav = ToneWav(sample_channels);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(Bytes(wav), 1);
    Mix_AllocateChannels(copies);
    for (int i = 0; i < copies; ++i) {
        if (kind == Copies::panned) {
            const float pan = PanOf(i) / 100.0f;
            Mix_SetPanning(i, static_cast<Uint8>(255 * (pan > 0.0f ? 1.0f - pan : 1.0f)),
                static_cast<Uint8>(255 * (pan < 0.0f ? 1.0f + pan : 1.0f)));
        }
        Mix_PlayChannel(i, chunk, -1);
    }
    peer.Idle();
    Timings timings(state);
    for (auto _ : state)
        timings.Add(state, peer.Next());
    timings.Report(state, copies);
    Mix_HaltChannel(-1);
    Mix_FreeChunk(chunk);
}

void PeerOggMusic(benchmark::State& state)
{
    Peer peer(true);
    if (!peer.open()) {
        state.SkipWithError((std::string("SDL2_mixer: ") + Mix_GetError()).c_str());
        return;
    }
    // Its buffers with nothing playing: the audio thread's own round trip.
    const double idle = peer.Idle();
    const std::string ogg = MusicOgg();
    Mix_Music* music = Mix_LoadMUS_RW(Bytes(ogg), 1);
    if (!music || Mix_PlayMusic(music, -1) != 0) {
        state.SkipWithError((std::string("SDL2_mixer: ") + Mix_GetError()).c_str());
        Mix_FreeMusic(music);
        return;
    }
    peer.Idle();
    Timings timings(state, idle);
    for (auto _ : state)
        timings.Add(state, peer.Next());
    timings.Report(state, 1);
    state.counters["idle_us"] = idle * 1e6;
    Mix_HaltMusic();
    Mix_FreeMusic(music);
}

// The cases both mixers play: name, ours, the peer's.
struct Pair {
    std::string name;
    std::string ours;
    std::string peer;
};
std::vector<Pair> g_pairs;

// Prints the usual table, then each case's mean buffer side by side.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto mean = run.counters.find("mean_us");
            if (!run.error_occurred && mean != run.counters.end()
                && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                _us[Name(run.run_name)] = mean->second.value;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf(
            "\nProcessor time per 1024-frame buffer, decoding included: the mean of a run's buffers,\n"
            "the median over the runs\n%-34s %12s %14s %8s\n",
            "case", "ours us", "SDL2_mixer us", "ratio");
        for (const Pair& pair : g_pairs) {
            const double ours = Find(pair.ours);
            const double peer = Find(pair.peer);
            if (ours < 0.0 || peer < 0.0)
                continue; // filtered out of this run
            std::printf(
                "%-34s %12.2f %14.2f %8.2f\n", pair.name.c_str(), ours, peer, peer > 0.0 ? ours / peer : 0.0);
        }
        std::printf("ratio = ours / SDL2_mixer (below 1: ours costs less)\n");
    }

private:
    static std::string Name(const benchmark::BenchmarkName& name)
    {
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }
    // The case's figure; -1 when it did not run.
    double Find(const std::string& name) const
    {
        auto it = _us.find(name);
        return it == _us.end() ? -1.0 : it->second;
    }
    std::map<std::string, double> _us;
};

// Short runs of a fixed count of buffers (the peer's thread takes a while for
// each, whatever it costs), repeated: the table takes their median.
benchmark::internal::Benchmark* Settings(benchmark::internal::Benchmark* b)
{
    return b->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(2000)
        ->Repetitions(9)
        ->DisplayAggregatesOnly();
}

void Register(const std::string& name, void (*ours)(benchmark::State&, int, Copies),
    void (*peer)(benchmark::State&, int, Copies), int sample_channels, Copies kind)
{
    for (int count : copy_counts) {
        const std::string arg = "/" + std::to_string(count);
        Settings(
            benchmark::RegisterBenchmark(("ours/" + name).c_str(), ours, sample_channels, kind)->Arg(count));
        if (!peer)
            continue;
        Settings(benchmark::RegisterBenchmark(("SDL2_mixer/" + name).c_str(), peer, sample_channels, kind)
                     ->Arg(count));
        g_pairs.push_back(
            { name + " x" + std::to_string(count), "ours/" + name + arg, "SDL2_mixer/" + name + arg });
    }
}

void SDLCALL QuietAudioLog(void*, int category, SDL_LogPriority, const char* message)
{
    if (category != SDL_LOG_CATEGORY_AUDIO)
        std::fprintf(stderr, "%s\n", message);
}

} // namespace

int main(int argc, char** argv)
{
    // The peer's audio thread writes into nothing as fast as it can mix; SDL's
    // warning about that driver, once per case, is dropped.
    SDL_LogSetOutputFunction(&QuietAudioLog, nullptr);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    Mix_Init(MIX_INIT_OGG);

    Register("native centred mono copies", OurCopies, PeerCopies, 1, Copies::centred);
    Register("native centred stereo copies", OurCopies, PeerCopies, 2, Copies::centred);
    Register("native panned stereo copies", OurCopies, PeerCopies, 2, Copies::panned);
    Register("resampled panned mono copies", OurCopies, nullptr, 1, Copies::resampled);
    Settings(benchmark::RegisterBenchmark("ours/ogg streams", OurOggStreams)->Arg(1)->Arg(4));
    Settings(benchmark::RegisterBenchmark("SDL2_mixer/ogg music", PeerOggMusic));
    g_pairs.push_back({ "one ogg stream", "ours/ogg streams/1", "SDL2_mixer/ogg music" });

    // Shuffled repetitions unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Mix_Quit();
    return 0;
}
