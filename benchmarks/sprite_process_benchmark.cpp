// Sprites as a user meets them: one process a renderer, every sprite moving
// every frame as a game moves them, each frame presented and finished (a pixel
// read back) before the next, as fast as they finish. The runner starts this
// program once a side and count, the sides in turn (their order reversed every
// other round, so that each meets the machine's drift alike), and prints the
// medians over the rounds: finished frames a second; the CPU time a frame of the
// whole process (the rasteriser's threads included), of its main thread, and of
// the X server (given its process id, in a window); and each round's ratios
// against the engine. Each side's third frame is read back and compared with the
// engine's, pixel by pixel.
//
// The sides: engine, a program on the engine drawing as its loop does (a probe,
// then the frame as the graphics system chooses to draw it); engine-unprobed, a
// program that draws its frames through the graphics system without the loop's
// probe; engine-whole, the same program refused the kept picture (as where the
// context has no framebuffer objects), which draws every frame whole to the window;
// engine-game, the engine with the
// rasteriser threads the game's shell chooses (the others run with the driver's);
// sdl-<name>, SDL2's renderer of that back end (see sprite_renderers.h), the best of
// which is the peer.
//
//   sprite_process_benchmark [--counts=500,1000,...] [--size=8] [--seconds=1.5]
//       [--rounds=3] [--sides=engine,engine-whole,sdl-opengl,...] [--x-server=PID]
//       [--fractional] [--before=PROGRAM] [--rasteriser-threads=N]
//   sprite_process_benchmark --side=SIDE --count=N ...     one run, its figures on a line
//
// --before names another build of this program, whose engine sides run as
// before-<side> (before-engine, before-engine-unprobed, ...; engine-before is
// before-engine): a change's before and after in one run. No side fixes the
// allocator's thresholds the game's shell fixes: each runs as a program on the
// engine does.
// --rasteriser-threads sets LP_NUM_THREADS for every side (the game itself runs
// with 0, the rasteriser on its main thread).
// --fractional moves the sprites by quarter pixels (SDL's renderers then place
// them by floating-point rectangles) instead of whole ones. Run in a Release
// build, headless with SDL_VIDEODRIVER=offscreen or in a window (scripts/sprite-peer.sh
// does both under Xvfb).
#include "graphics/impl/ogl_graphics.h"
#include "median.h"
#include "quarn/kernel/frame_damage.h"
#include "renderer_threads.h"
#include "sprite_renderers.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quarn;
using namespace sprites;
using Clock = std::chrono::steady_clock;

// The frame every side reads back for the comparison, in the warm-up.
constexpr int k_read_frame = 2;
constexpr double k_warm_up_seconds = 0.3;
constexpr int k_warm_up_frames = 4;

struct Options {
    std::vector<int> counts { 500, 1000, 2000, 4000, 8000, 16000, 32000, 64000 };
    std::vector<std::string> sides;
    int size = 8;
    double seconds = 1.5;
    int rounds = 3;
    long x_server = 0;
    bool fractional = false;
    // Another build of this program, whose engine runs as the side engine-before.
    std::string before;
    // The software rasteriser's threads in every run (LP_NUM_THREADS); empty: the driver's choice.
    std::string threads;
    // A child's own run.
    std::string side;
    int count = 0;
    std::string read_to;
};

std::vector<std::string> Split(const std::string& list)
{
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty())
            out.push_back(item);
    }
    return out;
}

bool Parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : arg.substr(equals + 1);
        if (name == "--counts") {
            options.counts.clear();
            for (const std::string& count : Split(value))
                options.counts.push_back(std::atoi(count.c_str()));
        } else if (name == "--sides") {
            options.sides = Split(value);
        } else if (name == "--size") {
            options.size = std::atoi(value.c_str());
        } else if (name == "--seconds") {
            options.seconds = std::atof(value.c_str());
        } else if (name == "--rounds") {
            options.rounds = std::atoi(value.c_str());
        } else if (name == "--x-server") {
            options.x_server = std::atol(value.c_str());
        } else if (name == "--rasteriser-threads") {
            options.threads = value;
        } else if (name == "--before") {
            options.before = value;
        } else if (name == "--fractional") {
            options.fractional = true;
        } else if (name == "--side") {
            options.side = value;
        } else if (name == "--count") {
            options.count = std::atoi(value.c_str());
        } else if (name == "--read-to") {
            options.read_to = value;
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            return false;
        }
    }
    const bool sizes_fit = options.size > 0 && options.size < k_world_height / 2;
    const bool counts_fit
        = std::all_of(options.counts.begin(), options.counts.end(), [](int c) { return c > 0; });
    return sizes_fit && counts_fit && options.seconds > 0.0 && options.rounds > 0;
}

// The sprites of a run: each moves every frame and bounces off the world's edges,
// the same on every side.
class Flock {
public:
    struct Sprite {
        float x;
        float y;
        float vx;
        float vy;
    };

    Flock(int count, int size, bool fractional)
        : _right(static_cast<float>(k_world_width - size))
        , _bottom(static_cast<float>(k_world_height - size))
    {
        std::uint32_t seed = 12345;
        const auto next = [&seed](std::uint32_t range) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % range;
        };
        _sprites.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            Sprite s {};
            s.x = static_cast<float>(next(static_cast<std::uint32_t>(_right) + 1));
            s.y = static_cast<float>(next(static_cast<std::uint32_t>(_bottom) + 1));
            // 1 to 3 pixels a frame, or a quarter to 3 in quarters.
            const float step
                = fractional ? static_cast<float>(1 + next(12)) / 4.0f : static_cast<float>(1 + next(3));
            s.vx = next(2) ? step : -step;
            s.vy = next(2) ? step : -step;
            _sprites.push_back(s);
        }
    }
    void Step()
    {
        for (Sprite& s : _sprites) {
            s.x += s.vx;
            s.y += s.vy;
            Bounce(s.x, s.vx, _right);
            Bounce(s.y, s.vy, _bottom);
        }
    }
    const std::vector<Sprite>& Sprites() const { return _sprites; }

private:
    static void Bounce(float& at, float& speed, float end)
    {
        if (at < 0.0f) {
            at = -at;
            speed = -speed;
        } else if (at > end) {
            at = 2.0f * end - at;
            speed = -speed;
        }
    }

    float _right;
    float _bottom;
    std::vector<Sprite> _sprites;
};

// A side's frames: each draws the flock as it stands, presents it and waits for it.
class Side {
public:
    virtual ~Side() = default;
    // False when the side cannot draw here.
    virtual bool Ready() const = 0;
    virtual void Frame(const Flock& flock) = 0;
    // The frame's pixels as R, G, B bytes, top row first.
    virtual std::vector<std::uint8_t> ReadFrame(const Flock& flock) = 0;
};

class EngineSide final : public Side {
public:
    EngineSide(int size, bool probes)
        : _texture(_window.RampTexture(size))
        , _size(static_cast<float>(size))
        , _graphics(_window.Graphics())
        , _internal(_window.graphics->GetGraphicsInternal().get())
        , _damage(dynamic_cast<IFrameDamage*>(_internal))
        , _probes(probes)
    {
        _quad.texture = _texture;
        _quad.render_state = 1;
    }
    bool Ready() const override { return _damage != nullptr; }
    bool DrawsDamage() const { return _damage->DrawsDamage(); }

    // As the engine's loop draws a frame that moved: its probe, then the frame as the
    // graphics system chooses, again whole when it asked for more than its probe.
    // Without probes, as a program that only begins, draws and ends its scenes.
    void Frame(const Flock& flock) override
    {
        if (!_probes) {
            Scene(flock);
            Finish();
            return;
        }
        if (_damage->DrawsDamage()) {
            _internal->BeginProbe();
            Scene(flock);
            if (_internal->EndProbe())
                return;
        }
        Scene(flock);
        if (_damage->LastSceneIncomplete())
            Scene(flock);
        Finish();
    }
    std::vector<std::uint8_t> ReadFrame(const Flock& flock) override
    {
        Frame(flock);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(k_world_width) * k_world_height * 4);
        glReadPixels(0, 0, k_world_width, k_world_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return RgbTopDown(rgba, true);
    }

private:
    void Scene(const Flock& flock)
    {
        _graphics->BeginScene({});
        _graphics->Clear(0xFF000000u, clear_color);
        for (const Flock::Sprite& s : flock.Sprites()) {
            _quad.v[0] = { s.x, s.y, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f };
            _quad.v[1] = { s.x + _size, s.y, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f };
            _quad.v[2] = { s.x + _size, s.y + _size, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f };
            _quad.v[3] = { s.x, s.y + _size, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f };
            _graphics->Render(_quad);
        }
        _graphics->EndScene();
    }
    // A pixel read waits for the rasteriser, as the next frame's present would.
    static void Finish()
    {
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }

    EngineWindow _window;
    texture_handle _texture;
    float _size;
    IGraphics* _graphics;
    IGraphicsInternal* _internal;
    IFrameDamage* _damage;
    bool _probes;
    Quad _quad;
};

class SdlSide final : public Side {
public:
    SdlSide(const std::string& driver, int size, bool fractional)
        : _sdl(driver)
        , _texture(_sdl.renderer ? _sdl.RampTexture(size) : nullptr)
        , _size(size)
        , _fractional(fractional)
    {
    }
    ~SdlSide() override
    {
        if (_texture)
            SDL_DestroyTexture(_texture);
    }

    bool Ready() const override { return _texture != nullptr; }
    void Frame(const Flock& flock) override
    {
        Scene(flock);
        SDL_RenderPresent(_sdl.renderer);
        std::uint8_t pixel[4];
        const SDL_Rect first { 0, 0, 1, 1 };
        SDL_RenderReadPixels(_sdl.renderer, &first, SDL_PIXELFORMAT_ABGR8888, pixel, 4);
    }
    // Read before it is presented: a present may leave the back buffer undefined.
    std::vector<std::uint8_t> ReadFrame(const Flock& flock) override
    {
        Scene(flock);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(k_world_width) * k_world_height * 4);
        SDL_RenderReadPixels(
            _sdl.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), k_world_width * 4);
        SDL_RenderPresent(_sdl.renderer);
        return RgbTopDown(rgba, false);
    }

private:
    void Scene(const Flock& flock)
    {
        SDL_Renderer* renderer = _sdl.renderer;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const auto size = static_cast<float>(_size);
        for (const Flock::Sprite& s : flock.Sprites()) {
            if (_fractional) {
                const SDL_FRect target { s.x, s.y, size, size };
                SDL_RenderCopyF(renderer, _texture, nullptr, &target);
            } else {
                const SDL_Rect target { static_cast<int>(s.x), static_cast<int>(s.y), _size, _size };
                SDL_RenderCopy(renderer, _texture, nullptr, &target);
            }
        }
    }

    SdlWindow _sdl;
    SDL_Texture* _texture;
    int _size;
    bool _fractional;
};

double CpuMs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// A process's user and system time in ms (0 when it cannot be read).
double ProcessCpuMs(long pid)
{
    if (pid <= 0)
        return 0.0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos)
        return 0.0;
    std::istringstream fields(stat.substr(name_end + 2));
    std::string field;
    double ticks = 0.0;
    // After the name: state is the 3rd field; user and system time the 14th and 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14)
            ticks += std::atof(field.c_str());
    }
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One run of a side: its figures on standard output, one line.
int RunSide(const Options& options)
{
    const bool whole = options.side == "engine-whole";
    const bool engine = options.side == "engine" || options.side == "engine-unprobed" || whole;
    std::unique_ptr<Side> side;
    if (engine) {
        auto ours = std::make_unique<EngineSide>(options.size, options.side == "engine");
        if (whole)
            kernel_impl::COglGraphics::instance()->RefuseKeptPicture();
        if (ours->Ready() && ours->DrawsDamage() == whole) {
            std::fprintf(stderr, "%s: the kept picture is %s\n", options.side.c_str(),
                ours->DrawsDamage() ? "still there" : "missing");
            return 1;
        }
        side = std::move(ours);
    } else if (options.side.rfind("sdl-", 0) == 0) {
        side = std::make_unique<SdlSide>(options.side.substr(4), options.size, options.fractional);
    }
    if (!side || !side->Ready()) {
        std::fprintf(stderr, "%s: cannot draw here (%s)\n", options.side.c_str(), SDL_GetError());
        return 1;
    }
    Flock flock(options.count, options.size, options.fractional);
    int frame = 0;
    const Clock::time_point warm_up_end = Clock::now()
        + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(k_warm_up_seconds));
    while (frame < k_warm_up_frames || Clock::now() < warm_up_end) {
        flock.Step();
        if (frame == k_read_frame && !options.read_to.empty()) {
            const std::vector<std::uint8_t> rgb = side->ReadFrame(flock);
            std::ofstream out(options.read_to, std::ios::binary);
            out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        } else {
            side->Frame(flock);
        }
        ++frame;
    }
    const double cpu_start = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double main_start = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double x_start = ProcessCpuMs(options.x_server);
    const Clock::time_point start = Clock::now();
    int frames = 0;
    double seconds = 0.0;
    while (seconds < options.seconds) {
        flock.Step();
        side->Frame(flock);
        ++frames;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    std::printf("frames %d seconds %.6f cpu %.3f main %.3f x %.3f\n", frames, seconds,
        CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu_start, CpuMs(CLOCK_THREAD_CPUTIME_ID) - main_start,
        ProcessCpuMs(options.x_server) - x_start);
    return 0;
}

// What a run gave, per frame.
struct Run {
    bool ok = false;
    double fps = 0.0;
    double cpu = 0.0;
    double main = 0.0;
    double x = 0.0;
};

// The side of the other build a side names (before-<side>, engine-before), or empty.
std::string BeforeSide(const std::string& side)
{
    if (side == "engine-before")
        return "engine";
    return side.rfind("before-", 0) == 0 ? side.substr(7) : std::string();
}

// Starts this program for one run of a side and reads its line.
Run StartRun(const Options& options, const std::string& side, int count, const std::string& read_to)
{
    const std::string before = BeforeSide(side);
    // The game's threads, unless every side was given a count.
    const bool game = side == "engine-game" && options.threads.empty();
    std::vector<std::string> args { before.empty() ? "/proc/self/exe" : options.before,
        "--side=" + (before.empty() ? side == "engine-game" ? std::string("engine") : side : before),
        "--count=" + std::to_string(count), "--size=" + std::to_string(options.size),
        "--seconds=" + std::to_string(options.seconds), "--x-server=" + std::to_string(options.x_server) };
    if (options.fractional)
        args.emplace_back("--fractional");
    if (!read_to.empty())
        args.push_back("--read-to=" + read_to);
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        if (game)
            setenv("LP_NUM_THREADS", desktop::CRendererThreads::k_count, 1);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string line;
    char buffer[256];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        line.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Run run;
    int frames = 0;
    double seconds = 0.0;
    double cpu = 0.0;
    double main = 0.0;
    double x = 0.0;
    // Drivers may write their warnings to standard output too.
    const std::size_t figures = line.rfind("frames ");
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || figures == std::string::npos
        || std::sscanf(line.c_str() + figures, "frames %d seconds %lf cpu %lf main %lf x %lf", &frames,
               &seconds, &cpu, &main, &x)
            != 5
        || frames <= 0)
        return run;
    run.ok = true;
    run.fps = frames / seconds;
    run.cpu = cpu / frames;
    run.main = main / frames;
    run.x = x / frames;
    return run;
}

std::vector<std::string> DefaultSides(const Options& options)
{
    std::vector<std::string> sides { "engine", "engine-unprobed", "engine-whole", "engine-game" };
    if (!options.before.empty()) {
        sides.emplace_back("engine-before");
        sides.emplace_back("before-engine-unprobed");
        sides.emplace_back("before-engine-whole");
    }
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0)
            sides.push_back(std::string("sdl-") + info.name);
    }
    return sides;
}

// How the third frames of two sides differ: pixels of another colour, and the
// largest difference of a channel.
struct Difference {
    std::size_t pixels = 0;
    int most = 0;
};

Difference Compare(const std::string& a, const std::string& b)
{
    std::ifstream in_a(a, std::ios::binary);
    std::ifstream in_b(b, std::ios::binary);
    const std::string pixels_a((std::istreambuf_iterator<char>(in_a)), std::istreambuf_iterator<char>());
    const std::string pixels_b((std::istreambuf_iterator<char>(in_b)), std::istreambuf_iterator<char>());
    const std::size_t size = static_cast<std::size_t>(k_world_width) * k_world_height * 3;
    if (pixels_a.size() != size || pixels_b.size() != size)
        return { static_cast<std::size_t>(k_world_width) * k_world_height, 255 };
    Difference difference;
    for (std::size_t i = 0; i < size; i += 3) {
        int most = 0;
        for (std::size_t c = i; c < i + 3; ++c)
            most = std::max(most,
                std::abs(static_cast<unsigned char>(pixels_a[c]) - static_cast<unsigned char>(pixels_b[c])));
        difference.pixels += most > 0 ? 1 : 0;
        difference.most = std::max(difference.most, most);
    }
    return difference;
}

// The side drew in the first round (and so was run in the others).
bool Drew(const std::vector<Run>& runs)
{
    return !runs.empty() && runs.front().ok;
}

double MedianOf(const std::vector<Run>& runs, double Run::*figure)
{
    std::vector<double> values;
    for (const Run& run : runs) {
        if (run.ok)
            values.push_back(run.*figure);
    }
    return Median(values);
}

// The median over the rounds of one side's figure against another's, round by round.
double RatioOf(const std::vector<Run>& top, const std::vector<Run>& bottom, double (*figure)(const Run&))
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < top.size() && i < bottom.size(); ++i) {
        if (top[i].ok && bottom[i].ok && figure(bottom[i]) > 0.0)
            ratios.push_back(figure(top[i]) / figure(bottom[i]));
    }
    return Median(ratios);
}

double Cpu(const Run& run)
{
    return run.cpu;
}
double CpuWithX(const Run& run)
{
    return run.cpu + run.x;
}
double Fps(const Run& run)
{
    return run.fps;
}

using Runs = std::map<int, std::map<std::string, std::vector<Run>>>;
using Differ = std::map<int, std::map<std::string, Difference>>;

void PrintSides(const Options& options, Runs& runs, Differ& differ)
{
    std::printf("\n%-7s %-22s %9s %9s %8s %8s %8s %9s %9s\n", "count", "side", "frames/s", "CPU ms", "main",
        "raster", "X", "CPU+X", "differ");
    for (const int count : options.counts) {
        for (const std::string& side : options.sides) {
            const std::vector<Run>& side_runs = runs[count][side];
            if (!Drew(side_runs)) {
                std::printf("%-7d %-22s %9s\n", count, side.c_str(), "(none)");
                continue;
            }
            const double cpu = MedianOf(side_runs, &Run::cpu);
            const double main = MedianOf(side_runs, &Run::main);
            const double x = MedianOf(side_runs, &Run::x);
            const auto found = differ[count].find(side);
            const std::string differs = found == differ[count].end() ? "-"
                                                                     : std::to_string(found->second.pixels)
                    + (found->second.pixels > 0 ? " by " + std::to_string(found->second.most) : "");
            std::printf("%-7d %-22s %9.1f %9.3f %8.3f %8.3f %8.3f %9.3f %9s\n", count, side.c_str(),
                MedianOf(side_runs, &Run::fps), cpu, main, cpu - main, x, cpu + x, differs.c_str());
        }
    }
    std::printf(
        "(per frame: CPU of the whole process, its main thread and the rest, the rasteriser's threads;\n"
        " X the X server's; differ: pixels of the third frame whose colour differs from the engine's,\n"
        " by at most so much on a channel)\n");
}

// A peer draws the engine's picture when its third frame is off by no more than
// sampling and blending round to: SDL's nearest sampling of a sprite at a quarter
// pixel stays within this of the engine's blend, where a renderer that puts sprites
// on whole pixels instead is off by a whole sprite's colours.
constexpr int k_same_picture_levels = 32;

// SDL's renderer of the least CPU+X a frame at the count, among those of the
// engine's picture only when asked; empty when none drew.
std::string BestPeer(const Options& options, Runs& runs, Differ& differ, int count, bool same_picture)
{
    std::string best;
    double best_cpu = 0.0;
    for (const std::string& side : options.sides) {
        const std::vector<Run>& side_runs = runs[count][side];
        if (side.rfind("sdl-", 0) != 0 || !Drew(side_runs))
            continue;
        const auto found = differ[count].find(side);
        if (same_picture && (found == differ[count].end() || found->second.most > k_same_picture_levels))
            continue;
        const double cpu = MedianOf(side_runs, &Run::cpu) + MedianOf(side_runs, &Run::x);
        if (best.empty() || cpu < best_cpu) {
            best = side;
            best_cpu = cpu;
        }
    }
    return best;
}

void PrintRatios(const Options& options, Runs& runs, Differ& differ)
{
    std::printf("\nAgainst the engine, medians of each round's pair (above 1: the engine costs less, or "
                "finishes more)\n%-7s %-16s %9s %9s %9s %-16s %9s %9s %9s %9s\n",
        "count", "best peer", "CPU", "CPU+X", "frames/s", "same picture", "CPU+X", "raster", "/ whole",
        "/ before");
    for (const int count : options.counts) {
        const std::vector<Run>& engine = runs[count]["engine"];
        // The engine's CPU+X over another side's.
        const auto against = [&](const char* side) {
            const std::vector<Run>& other = runs[count][side];
            return Drew(engine) && Drew(other) ? RatioOf(engine, other, CpuWithX) : 0.0;
        };
        // The share of the engine's CPU its rasteriser threads took: the driver's alone.
        const double cpu = MedianOf(engine, &Run::cpu);
        const double raster = cpu > 0.0 ? 100.0 * (cpu - MedianOf(engine, &Run::main)) / cpu : 0.0;
        const std::string best = BestPeer(options, runs, differ, count, false);
        if (best.empty() || !Drew(engine)) {
            std::printf("%-7d %-16s %9s %9s %9s %-16s %9s %8.0f%% %9.2f %9.2f\n", count, "(none)", "-", "-",
                "-", "-", "-", raster, against("engine-whole"), against("engine-before"));
            continue;
        }
        const std::vector<Run>& peer = runs[count][best];
        const std::string same = BestPeer(options, runs, differ, count, true);
        char same_ratio[16] = "-";
        if (!same.empty())
            std::snprintf(
                same_ratio, sizeof same_ratio, "%.2f", RatioOf(runs[count][same], engine, CpuWithX));
        std::printf("%-7d %-16s %9.2f %9.2f %9.2f %-16s %9s %8.0f%% %9.2f %9.2f\n", count, best.c_str(),
            RatioOf(peer, engine, Cpu), RatioOf(peer, engine, CpuWithX), RatioOf(engine, peer, Fps),
            same.empty() ? "(none)" : same.c_str(), same_ratio, raster, against("engine-whole"),
            against("engine-before"));
    }
    std::printf(
        "(best peer: SDL's renderer of the least CPU+X a frame; CPU and CPU+X: the peer's over the "
        "engine's;\n"
        " frames/s: the engine's over the peer's; same picture: the best of the renderers whose third frame\n"
        " is within %d levels a channel of the engine's, and its CPU+X over the engine's; raster: the\n"
        " share of the engine's CPU in the rasteriser's threads, the driver's work alone (its main thread\n"
        " does the driver's vertex work besides: scripts/sprite-profile.sh splits that); / whole, / before:\n"
        " the engine's CPU+X over that of the same program refused the kept picture, and of the engine of\n"
        " the other build; 0: not run)\n",
        k_same_picture_levels);
}

// What the kept picture costs each engine side: its CPU+X over that of the same
// build's program refused it, which draws every frame whole.
void PrintWholeRatios(const Options& options, Runs& runs)
{
    std::vector<std::string> sides;
    for (const std::string& side : options.sides) {
        const std::string of = BeforeSide(side);
        const std::string own = of.empty() ? side : of;
        if (own == "engine" || own == "engine-unprobed" || side == "engine-game")
            sides.push_back(side);
    }
    if (sides.empty())
        return;
    std::printf("\nEach engine side's CPU+X over that of its build's engine-whole, medians of each round's "
                "pair\n%-7s",
        "count");
    for (const std::string& side : sides)
        std::printf(" %22s", side.c_str());
    std::printf("\n");
    for (const int count : options.counts) {
        std::printf("%-7d", count);
        for (const std::string& side : sides) {
            const std::vector<Run>& whole
                = runs[count][BeforeSide(side).empty() ? "engine-whole" : "before-engine-whole"];
            const std::vector<Run>& own = runs[count][side];
            if (Drew(own) && Drew(whole))
                std::printf(" %22.2f", RatioOf(own, whole, CpuWithX));
            else
                std::printf(" %22s", "-");
        }
        std::printf("\n");
    }
}

// The engine as the game runs it, on its shell's rasteriser threads, against the
// same peers on the driver's.
void PrintGameRatios(const Options& options, Runs& runs, Differ& differ)
{
    bool drew = false;
    for (const int count : options.counts)
        drew = drew || Drew(runs[count]["engine-game"]);
    if (!drew)
        return;
    std::printf("\nThe engine on the game's rasteriser threads (LP_NUM_THREADS=%s) against the same peers\n"
                "%-7s %-16s %9s %9s %-16s %9s\n",
        options.threads.empty() ? desktop::CRendererThreads::k_count : options.threads.c_str(), "count",
        "best peer", "CPU+X", "frames/s", "same picture", "CPU+X");
    for (const int count : options.counts) {
        const std::vector<Run>& game = runs[count]["engine-game"];
        const std::string best = BestPeer(options, runs, differ, count, false);
        const std::string same = BestPeer(options, runs, differ, count, true);
        if (best.empty() || !Drew(game)) {
            std::printf("%-7d %-16s\n", count, "(none)");
            continue;
        }
        char same_ratio[16] = "-";
        if (!same.empty())
            std::snprintf(same_ratio, sizeof same_ratio, "%.2f", RatioOf(runs[count][same], game, CpuWithX));
        std::printf("%-7d %-16s %9.2f %9.2f %-16s %9s\n", count, best.c_str(),
            RatioOf(runs[count][best], game, CpuWithX), RatioOf(game, runs[count][best], Fps),
            same.empty() ? "(none)" : same.c_str(), same_ratio);
    }
}

int RunAll(Options options)
{
    if (options.sides.empty())
        options.sides = DefaultSides(options);
    if (!options.threads.empty())
        setenv("LP_NUM_THREADS", options.threads.c_str(), 1);
    const char* threads = std::getenv("LP_NUM_THREADS");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    char folder_template[] = "/tmp/sprite-frames-XXXXXX";
    const char* folder = mkdtemp(folder_template);
    if (!folder)
        return 1;
    std::printf("Sprites of %d px, every one moving %s every frame, %dx%d, %s; one process a side,\n"
                "%d rounds of %.1f s, the sides in turn; medians over the rounds. Rasteriser threads: %s.\n",
        options.size, options.fractional ? "by quarter pixels" : "by whole pixels", k_world_width,
        k_world_height, driver && std::strcmp(driver, "offscreen") == 0 ? "headless" : "in a window",
        options.rounds, options.seconds, threads ? threads : "the driver's choice");
    // runs[count][side]: a run a round.
    std::map<int, std::map<std::string, std::vector<Run>>> runs;
    std::map<int, std::map<std::string, Difference>> differ;
    for (const int count : options.counts) {
        for (int round = 0; round < options.rounds; ++round) {
            std::vector<std::string> order = options.sides;
            if (round % 2 == 1)
                std::reverse(order.begin(), order.end());
            for (const std::string& side : order) {
                std::vector<Run>& side_runs = runs[count][side];
                // A side that could not draw in the first round is not tried again.
                if (round > 0 && !Drew(side_runs)) {
                    side_runs.emplace_back();
                    continue;
                }
                const std::string read_to = round == 0 ? std::string(folder) + "/" + side : std::string();
                side_runs.push_back(StartRun(options, side, count, read_to));
            }
        }
        for (const std::string& side : options.sides) {
            if (side != "engine" && Drew(runs[count][side]) && Drew(runs[count]["engine"]))
                differ[count][side]
                    = Compare(std::string(folder) + "/engine", std::string(folder) + "/" + side);
        }
        for (const std::string& side : options.sides)
            std::remove((std::string(folder) + "/" + side).c_str());
        std::fprintf(stderr, "%d sprites done\n", count);
    }
    rmdir(folder);

    PrintSides(options, runs, differ);
    PrintRatios(options, runs, differ);
    PrintWholeRatios(options, runs);
    PrintGameRatios(options, runs, differ);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options))
        return 2;
    if (!options.side.empty())
        return options.count > 0 ? RunSide(options) : 2;
    return RunAll(options);
}
