#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace quarn::desktop {

// The system's memory as the report shows it, in pages of page_size bytes.
struct MemoryReading {
    std::uint64_t page_size = 0;
    std::uint64_t free_pages = 0;
    std::uint64_t active_pages = 0;
    std::uint64_t inactive_pages = 0;
    // Memory that cannot be paged out.
    std::uint64_t wired_pages = 0;
    // What new work may still take without swapping; 0 when unknown.
    std::uint64_t available_bytes = 0;
    // The kernel's pressure stall information: the share of the last ten
    // seconds in which some task waited for memory, in percent.
    bool has_stall = false;
    double stall_percent = 0.0;
    // Why a part could not be read; empty when all was.
    std::string error;
};

// The tablet's memory warnings on the desktop: the system's memory is sampled
// once a second, and while it is under pressure (little memory available, or
// tasks stalled waiting for it) the memory-warning notification is raised, at
// most once every repeat period: it writes the memory report to standard output
// and, in a second other than the last clean-up's, gives unused textures and
// samples back and reports the free memory before and after.
class CMemoryWarnings {
public:
    using Clock = std::chrono::steady_clock;
    using Read = std::function<MemoryReading()>;
    // Standard output.
    using Print = std::function<void(const std::string&)>;
    // The log's information entry.
    using Log = std::function<void(const std::string&)>;
    // The caches' clean-up.
    using Purge = std::function<void()>;
    // The system clock in whole seconds.
    using Seconds = std::function<std::int64_t()>;

    struct Settings {
        // Less available than this is pressure.
        std::uint64_t low_bytes = 128ull << 20;
        // Tasks stalled for this share of the time (percent) is pressure.
        double stall_percent = 15.0;
        Clock::duration sample_every = std::chrono::seconds(1);
        Clock::duration repeat_every = std::chrono::seconds(10);
    };

    CMemoryWarnings(const Settings& settings, Read read, Print print, Log log, Purge purge, Seconds seconds);

    // Once a frame: samples when the sample period has passed and raises the
    // warning when the reading is under pressure.
    void Update(Clock::time_point now);
    // The memory-warning notification itself.
    void OnMemoryWarning();
    // The start-up and resume clean-up: the report, twice, and nothing freed.
    void MemoryCleanup();

    bool UnderPressure(const MemoryReading& reading) const;
    std::uint64_t FreeBytes(const MemoryReading& reading) const
    {
        return reading.free_pages * reading.page_size;
    }

    // The memory report, as the device printed it.
    static std::string Report(const MemoryReading& reading);
    // From "/proc/meminfo" and "/proc/pressure/memory" (either may be empty).
    static MemoryReading Parse(
        const std::string& meminfo, const std::string& pressure, std::uint64_t page_size);
    static MemoryReading ReadSystem();

private:
    Settings _settings;
    Read _read;
    Print _print;
    Log _log;
    Purge _purge;
    Seconds _seconds;
    bool _sampled = false;
    Clock::time_point _last_sample {};
    bool _warned = false;
    Clock::time_point _last_warning {};
    bool _first_warning = true;
    std::int64_t _last_cleanup = 0;
};

} // namespace quarn::desktop
