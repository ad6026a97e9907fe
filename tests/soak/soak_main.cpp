// The soak test: the program itself, headless (SDL's offscreen video, dummy
// audio), runs what its main command shows for many frames under seeded random
// pointer and key input, in the sanitizer build. It fails on a sanitizer report
// or leak (the sanitizers end the process) and when memory grows after the
// warm-up: the live heap by more than --heap-slack KiB, or the resident size by
// more than --rss-slack KiB. It also fails on a critical entry or an error the
// log gains after the warm-up: whatever the start-up met, play must add none.
//
//   soak [--frames N] [--seed S] [--warmup W] [--heap-slack KIB] [--rss-slack KIB] [--frame-ms MS]
//
// Each frame lasts at least --frame-ms (16 by default), so the game's clock passes
// as on screen and the warm-up covers the same stretch of play however fast frames
// are drawn (a still picture is not drawn again).
#include "desktop_app.h"
#include "input_monkey.h"
#include "keep_gl_driver.h"
#include "quarn/core/crush_exception.h"
#include "quarn/kernel/log.h"

#include <SDL.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

// The sanitizer allocator's count of live heap bytes (its allocator_interface.h,
// which gcc does not install).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

// Freed blocks wait in ASan's quarantine before reuse; a small quarantine fills
// during the warm-up, so the resident size settles instead of growing by up to
// the default 256 MB. ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

namespace {

struct Settings {
    std::uint32_t frames = 2000;
    std::uint32_t seed = 1;
    std::uint32_t warmup = 0; // 0: a quarter of the frames, at most 10 000
    std::uint64_t heap_slack_kib = 2048;
    std::uint64_t rss_slack_kib = 32768;
    std::uint32_t frame_ms = 16;
};

struct MemorySample {
    std::uint64_t heap_kib = 0; // live heap blocks
    std::uint64_t rss_kib = 0; // VmRSS
    std::uint64_t hwm_kib = 0; // VmHWM, the resident size's peak
};

std::uint64_t StatusField(const std::string& text, const char* name)
{
    const std::size_t at = text.find(name);
    return at == std::string::npos ? 0 : std::strtoull(text.c_str() + at + std::strlen(name), nullptr, 10);
}

MemorySample Sample()
{
    std::ifstream file("/proc/self/status");
    const std::string text { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    MemorySample sample;
    sample.heap_kib = __sanitizer_get_current_allocated_bytes() / 1024;
    sample.rss_kib = StatusField(text, "VmRSS:");
    sample.hwm_kib = StatusField(text, "VmHWM:");
    return sample;
}

bool ParseNumber(const char* text, std::uint64_t& out)
{
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return *text && *end == 0;
}

bool ParseSettings(int argc, char** argv, Settings& settings)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        std::uint64_t value = 0;
        if (!ParseNumber(argv[i + 1], value))
            return false;
        if (std::strcmp(argv[i], "--frames") == 0)
            settings.frames = static_cast<std::uint32_t>(value);
        else if (std::strcmp(argv[i], "--seed") == 0)
            settings.seed = static_cast<std::uint32_t>(value);
        else if (std::strcmp(argv[i], "--warmup") == 0)
            settings.warmup = static_cast<std::uint32_t>(value);
        else if (std::strcmp(argv[i], "--heap-slack") == 0)
            settings.heap_slack_kib = value;
        else if (std::strcmp(argv[i], "--rss-slack") == 0)
            settings.rss_slack_kib = value;
        else if (std::strcmp(argv[i], "--frame-ms") == 0)
            settings.frame_ms = static_cast<std::uint32_t>(value);
        else
            return false;
    }
    if (argc % 2 == 0 || settings.frames == 0)
        return false;
    if (settings.warmup == 0)
        settings.warmup = settings.frames / 4 < 10000 ? settings.frames / 4 : 10000;
    return settings.warmup > 0 && settings.warmup < settings.frames;
}

// Critical entries and errors the log has written so far.
unsigned LoggedFaults()
{
    if (!quarn::kernel::log.available())
        return 0;
    return quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2);
}

void Print(const char* when, std::uint32_t frame, const MemorySample& sample)
{
    std::printf("soak: %-8s frame %7u: heap %8llu KiB, resident %8llu KiB, peak %8llu KiB\n", when, frame,
        static_cast<unsigned long long>(sample.heap_kib), static_cast<unsigned long long>(sample.rss_kib),
        static_cast<unsigned long long>(sample.hwm_kib));
    std::fflush(stdout);
}

int Soak(const Settings& settings)
{
    quarn::desktop::Options options;
    options.headless = true;
    quarn::desktop::CDesktopApp app(options);
    quarn::test::InputMonkey monkey(settings.seed, SDL_GL_GetCurrentWindow());

    MemorySample warm;
    unsigned warm_faults = 0;
    const std::uint32_t report_every = settings.frames >= 20000 ? 10000 : settings.frames;
    const auto period = std::chrono::milliseconds(settings.frame_ms);
    auto next = std::chrono::steady_clock::now();
    for (std::uint32_t frame = 1; frame <= settings.frames; ++frame) {
        next += period;
        std::this_thread::sleep_until(next);
        if (std::chrono::steady_clock::now() > next + period)
            next = std::chrono::steady_clock::now(); // fell behind: do not race to catch up
        monkey.Frame();
        if (!app.RunFrame()) {
            std::printf("soak: the run ended by itself at frame %u\n", frame);
            app.Finish();
            return 1;
        }
        if (frame == settings.warmup) {
            warm = Sample();
            warm_faults = LoggedFaults();
            Print("warm-up", frame, warm);
        } else if (frame % report_every == 0 && frame != settings.frames) {
            Print("running", frame, Sample());
        }
    }
    const MemorySample end = Sample();
    Print("end", settings.frames, end);
    std::printf("soak: %u frames, seed %u, %llu input events\n", settings.frames, settings.seed,
        static_cast<unsigned long long>(monkey.events()));

    const unsigned faults = LoggedFaults();
    int status = app.Finish();
    if (faults > warm_faults) {
        std::printf(
            "soak: FAILED: %u critical entries or errors were logged after the warm-up (see the log)\n",
            faults - warm_faults);
        status = 1;
    }
    if (end.heap_kib > warm.heap_kib + settings.heap_slack_kib) {
        std::printf("soak: FAILED: the live heap grew by %llu KiB after the warm-up (slack %llu KiB)\n",
            static_cast<unsigned long long>(end.heap_kib - warm.heap_kib),
            static_cast<unsigned long long>(settings.heap_slack_kib));
        status = 1;
    }
    if (end.rss_kib > warm.rss_kib + settings.rss_slack_kib) {
        std::printf("soak: FAILED: the resident size grew by %llu KiB after the warm-up (slack %llu KiB)\n",
            static_cast<unsigned long long>(end.rss_kib - warm.rss_kib),
            static_cast<unsigned long long>(settings.rss_slack_kib));
        status = 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!ParseSettings(argc, argv, settings)) {
        std::fprintf(stderr,
            "usage: soak [--frames N] [--seed S] [--warmup W] [--heap-slack KIB] [--rss-slack KIB] "
            "[--frame-ms MS]\n"
            "       (the warm-up ends before the last frame)\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    try {
        return Soak(settings);
    } catch (const quarn::core::crush_exception& e) {
        std::printf("soak: FAILED: the program crashed - %s\n", e.what());
    }
    return 1;
}
