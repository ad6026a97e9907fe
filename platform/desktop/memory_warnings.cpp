/*
 * Samples the system's memory, judges whether it is short, and answers a shortage with a printed
 * report and a clean-up of the caches. Update is the timed path: it takes a reading, has
 * UnderPressure judge it and calls OnMemoryWarning, with one time stamp spacing the samples and
 * another the warnings. ReadSystem fetches the kernel's texts and leaves their meaning to Parse,
 * which opens no file itself. The callbacks may be empty, so each is tested before it is called.
 */
#include "memory_warnings.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace quarn::desktop {

namespace {

// A file that cannot be opened gives an empty text, which Parse treats as missing figures.
std::string ReadText(const char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A "Name:  1234 kB" line of the meminfo text, in bytes; false when missing.
bool MemInfoBytes(const std::string& meminfo, const char* name, std::uint64_t& bytes)
{
    // The line break and the colon tie the key to a whole name at a line's start, so "Active"
    // matches neither "Active(anon):" nor "Inactive:". With "MemFree:  12 kB" as the first line
    // the key is found at 0 and at becomes 8, just behind the colon; 12 then gives 12288 bytes.
    const std::string key = std::string("\n") + name + ":";
    std::size_t at = ("\n" + meminfo).find(key);
    if (at == std::string::npos)
        return false;
    at += key.size() - 1; // the text had no leading line break
    bytes = std::strtoull(meminfo.c_str() + at, nullptr, 10) * 1024;
    return true;
}

// One line of the report: the label, the value eight wide, the unit.
std::string Line(const char* label, std::uint64_t value, const char* unit)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s%8" PRId64 " %s\n", label, static_cast<std::int64_t>(value), unit);
    return text;
}

} // namespace

CMemoryWarnings::CMemoryWarnings(
    const Settings& settings, Read read, Print print, Log log, Purge purge, Seconds seconds)
    : _settings(settings)
    , _read(std::move(read))
    , _print(std::move(print))
    , _log(std::move(log))
    , _purge(std::move(purge))
    , _seconds(std::move(seconds))
{
}

void CMemoryWarnings::Update(Clock::time_point now)
{
    if (_sampled && now - _last_sample < _settings.sample_every)
        return;
    // Stamped before the reading is judged, so a sample without pressure uses up its period too.
    _sampled = true;
    _last_sample = now;
    if (!_read || !UnderPressure(_read()))
        return;
    // Under lasting pressure and the default settings, a warning at 0 s silences the samples of
    // the next nine seconds; the next one can come at 10 s.
    if (_warned && now - _last_warning < _settings.repeat_every)
        return;
    _warned = true;
    _last_warning = now;
    OnMemoryWarning();
}

bool CMemoryWarnings::UnderPressure(const MemoryReading& reading) const
{
    const std::uint64_t available = reading.available_bytes ? reading.available_bytes : FreeBytes(reading);
    // With neither an available figure nor a page size, the zero computed above means "unknown"
    // and must not pass for low memory; the stall share alone then decides.
    const bool known = reading.available_bytes != 0 || reading.page_size != 0;
    return (known && available < _settings.low_bytes)
        || (reading.has_stall && reading.stall_percent >= _settings.stall_percent);
}

void CMemoryWarnings::OnMemoryWarning()
{
    const auto seconds = [this] { return _seconds ? _seconds() : std::int64_t(0); };
    const auto print = [this](const std::string& text) {
        if (_print)
            _print(text);
    };
    const auto read = [this] { return _read ? _read() : MemoryReading(); };
    // The first warning counts as a clean-up made just now, so unless the second changes before
    // the next clock call it only reports and purges nothing.
    if (_first_warning) {
        _first_warning = false;
        _last_cleanup = seconds();
    }
    const std::int64_t now = seconds();
    MemoryReading reading = read();
    print(Report(reading));
    // Taken before the purge, because reading is overwritten by the second sample below.
    const std::uint64_t before = FreeBytes(reading);
    if (_log)
        _log("memory warnin  notification");
    if (now != _last_cleanup) {
        _last_cleanup = now;
        if (_purge)
            _purge();
        reading = read();
        print(Report(reading));
        const std::uint64_t after = FreeBytes(reading);
        char line[128];
        // Shifting by 20 gives whole megabytes, rounded down: 300000000 bytes print as 286.
        std::snprintf(line, sizeof line,
            "Memory warning. free memory. Before Clean : %" PRId64 " MB  After Clean %" PRId64 " MB\n",
            static_cast<std::int64_t>(before >> 20), static_cast<std::int64_t>(after >> 20));
        print(line);
    }
    // The tablet also emptied its URL cache here; the desktop keeps none.
}

void CMemoryWarnings::MemoryCleanup()
{
    for (int i = 0; i < 2; ++i) {
        if (_print)
            _print(Report(_read ? _read() : MemoryReading()));
    }
}

std::string CMemoryWarnings::Report(const MemoryReading& reading)
{
    // 64-bit values: a desktop's memory overflows the device's 32-bit fields.
    const std::uint64_t pages
        = reading.free_pages + reading.active_pages + reading.inactive_pages + reading.wired_pages;
    const auto bytes = [&reading](std::uint64_t count) { return count * reading.page_size; };
    std::string report = reading.error;
    report += "Memory Info\n-----------\n";
    report += Line("Total =    ", pages, "pages") + "\n";
    report += Line("Wired =    ", bytes(reading.wired_pages), "bytes");
    report += Line("Active =   ", bytes(reading.active_pages), "bytes");
    report += Line("Inactive = ", bytes(reading.inactive_pages), "bytes");
    report += Line("   =     ", bytes(reading.free_pages), "bytes") + "\n";
    report += Line("Total =    ", bytes(pages), "bytes") + "\n\n";
    return report;
}

MemoryReading CMemoryWarnings::Parse(
    const std::string& meminfo, const std::string& pressure, std::uint64_t page_size)
{
    MemoryReading reading;
    reading.page_size = page_size;
    if (page_size == 0)
        reading.error += "getting page size: the system did not say\n";
    std::uint64_t free = 0, active = 0, inactive = 0, wired = 0;
    if (MemInfoBytes(meminfo, "MemFree", free) && MemInfoBytes(meminfo, "Active", active)
        && MemInfoBytes(meminfo, "Inactive", inactive)) {
        // These two may be absent: the call then leaves its target at 0, which for available_bytes
        // means unknown and makes UnderPressure fall back to the free pages.
        MemInfoBytes(meminfo, "Unevictable", wired);
        MemInfoBytes(meminfo, "MemAvailable", reading.available_bytes);
        // Guards the divisions; without a page size the page counts stay 0, though available_bytes
        // is still kept.
        if (page_size) {
            reading.free_pages = free / page_size;
            reading.active_pages = active / page_size;
            reading.inactive_pages = inactive / page_size;
            reading.wired_pages = wired / page_size;
        }
    } else {
        reading.error += "Failed to get VM statistics.\n";
    }
    // "some avg10=1.23 avg60=... total=..."
    const std::size_t some = pressure.find("some ");
    // The search starts at "some" so that the average of another line is not taken, and the 6
    // below skips "avg10=" itself.
    const std::size_t avg10 = some == std::string::npos ? some : pressure.find("avg10=", some);
    if (avg10 != std::string::npos) {
        reading.has_stall = true;
        reading.stall_percent = std::strtod(pressure.c_str() + avg10 + 6, nullptr);
    }
    return reading;
}

MemoryReading CMemoryWarnings::ReadSystem()
{
    const long page = ::sysconf(_SC_PAGESIZE);
    return Parse(ReadText("/proc/meminfo"), ReadText("/proc/pressure/memory"),
        page > 0 ? static_cast<std::uint64_t>(page) : 0);
}

} // namespace quarn::desktop
