/*
 * Checks how CMemoryWarnings parses and reports memory figures, decides that memory is short and
 * limits how often it warns and purges. The fixture supplies the reading, the clock in seconds and
 * the callbacks, so a test changes a member and then sees the effect in the recorded text and the
 * purge count. Two clocks are at work: the time points passed to Update pace sampling and
 * warnings, while the separate seconds callback decides whether a warning may purge.
 */
#include "memory_warnings.h"

#include <gtest/gtest.h>

namespace {

using quarn::desktop::CMemoryWarnings;
using quarn::desktop::MemoryReading;
using namespace std::chrono_literals;

const char* const k_meminfo = "MemTotal:       16000000 kB\n"
                              "MemFree:          409600 kB\n"
                              "MemAvailable:     819200 kB\n"
                              "Active(anon):     100000 kB\n"
                              "Active:           204800 kB\n"
                              "Inactive:         102400 kB\n"
                              "Unevictable:        4096 kB\n";

TEST(MemoryWarnings, TheReportReadsTheSystemsTablesAsTheDevicePrintedThem)
{
    // Sizes in kB become pages of 4096 bytes: 409600 kB free is 409600 * 1024 / 4096 = 102400
    // pages.
    const MemoryReading reading
        = CMemoryWarnings::Parse(k_meminfo, "some avg10=12.50 avg60=3.00 avg300=1.00 total=42\n", 4096);
    EXPECT_EQ(reading.free_pages, 102400u);
    EXPECT_EQ(reading.active_pages, 51200u) << "the Active line, not Active(anon)";
    EXPECT_EQ(reading.inactive_pages, 25600u);
    EXPECT_EQ(reading.wired_pages, 1024u);
    EXPECT_EQ(reading.available_bytes, 819200ull * 1024);
    EXPECT_TRUE(reading.has_stall);
    EXPECT_DOUBLE_EQ(reading.stall_percent, 12.5);
    // The total adds wired, active, inactive and free: 1024 + 51200 + 25600 + 102400 = 180224
    // pages, or 738197504 bytes.
    EXPECT_EQ(CMemoryWarnings::Report(reading),
        "Memory Info\n-----------\n"
        "Total =      180224 pages\n\n"
        "Wired =     4194304 bytes\n"
        "Active =   209715200 bytes\n"
        "Inactive = 104857600 bytes\n"
        "   =     419430400 bytes\n\n"
        "Total =    738197504 bytes\n\n\n");

    // Empty tables and a page size of 0 must still give a report, opening with both failure lines.
    // Finding the text at position 0 checks the start alone.
    const MemoryReading broken = CMemoryWarnings::Parse("", "", 0);
    EXPECT_FALSE(broken.has_stall);
    EXPECT_EQ(
        CMemoryWarnings::Report(broken).rfind(
            "getting page size: the system did not say\nFailed to get VM statistics.\nMemory Info\n", 0),
        0u);
}

// The readings the test hands out, the clock it sets and what the warnings did.
class Warnings : public ::testing::Test {
protected:
    Warnings()
        : _warnings(
            Settings(), [this] { return _reading; },
            [this](const std::string& text) { _printed.push_back(text); },
            [this](const std::string& text) { _logged.push_back(text); }, [this] { ++_purges; },
            [this] { return _second; })
    {
        _reading.page_size = 4096;
        _reading.free_pages = 1u << 20; // 4 GB
        _reading.available_bytes = 6ull << 30;
    }

    static CMemoryWarnings::Settings Settings()
    {
        CMemoryWarnings::Settings settings;
        // 128 MB; the cases below use 100 MB and 64 MB to fall under it.
        settings.low_bytes = 128ull << 20;
        return settings;
    }

    MemoryReading _reading;
    std::int64_t _second = 1000;
    std::vector<std::string> _printed;
    std::vector<std::string> _logged;
    int _purges = 0;
    // Declared after the members its callbacks use, so they are constructed before it and
    // destroyed after it.
    CMemoryWarnings _warnings;
    CMemoryWarnings::Clock::time_point _now {};
};

// The device's handler: the first warning's two clock readings fall in one
// second and clean nothing; a later second cleans, at most once per second.
TEST_F(Warnings, TheHandlerCleansAtMostOncePerSecondAndNeverOnTheFirst)
{
    _warnings.OnMemoryWarning();
    EXPECT_EQ(_purges, 0);
    EXPECT_EQ(_printed.size(), 1u);
    EXPECT_EQ(_logged, std::vector<std::string> { "memory warnin  notification" });

    ++_second;
    _warnings.OnMemoryWarning();
    EXPECT_EQ(_purges, 1);
    ASSERT_EQ(_printed.size(), 4u);
    // 1048576 free pages of 4096 bytes are 4096 MB. Both figures agree because the purge callback
    // here just counts and leaves the reading alone.
    EXPECT_EQ(_printed[3], "Memory warning. free memory. Before Clean : 4096 MB  After Clean 4096 MB\n");

    _warnings.OnMemoryWarning();
    EXPECT_EQ(_purges, 1) << "twice in one second purges once";
    EXPECT_EQ(_logged.size(), 3u);
}

TEST_F(Warnings, PressureIsSampledOnceASecondAndWarnedAtMostEveryTenSeconds)
{
    // Either sign is enough: 100 MB available without stall figures, or a 20 percent stall with 6
    // GB available. A 5 percent stall is not.
    const struct {
        const char* name;
        std::uint64_t available;
        bool stall;
        double stall_percent;
        bool pressure;
    } readings[] = {
        { "plenty", 6ull << 30, true, 0.0, false },
        { "little available", 100ull << 20, false, 0.0, true },
        { "tasks stalled", 6ull << 30, true, 20.0, true },
        { "a few stalls", 6ull << 30, true, 5.0, false },
    };
    for (const auto& r : readings) {
        SCOPED_TRACE(r.name);
        _reading.available_bytes = r.available;
        _reading.has_stall = r.stall;
        _reading.stall_percent = r.stall_percent;
        EXPECT_EQ(_warnings.UnderPressure(_reading), r.pressure);
    }

    _reading.available_bytes = 6ull << 30;
    _reading.has_stall = false;
    // This sample finds plenty of memory but still starts the one-second wait, so the drop to 64
    // MB goes unnoticed at 500 ms.
    _warnings.Update(_now);
    EXPECT_TRUE(_logged.empty());

    _reading.available_bytes = 64ull << 20;
    _warnings.Update(_now + 500ms);
    EXPECT_TRUE(_logged.empty()) << "sampled once a second";
    _warnings.Update(_now + 1s);
    EXPECT_EQ(_logged.size(), 1u);
    for (int s = 2; s <= 10; ++s)
        _warnings.Update(_now + std::chrono::seconds(s));
    EXPECT_EQ(_logged.size(), 1u) << "not again within ten seconds";
    // The handler's own clock must move too, or the second warning would fall in the same second
    // as the first and purge nothing.
    _second += 11;
    _warnings.Update(_now + 11s);
    EXPECT_EQ(_logged.size(), 2u);
    EXPECT_EQ(_purges, 1);
}

TEST_F(Warnings, TheStartUpCleanUpWritesTheReportTwiceAndFreesNothing)
{
    _warnings.MemoryCleanup();
    EXPECT_EQ(_printed.size(), 2u);
    EXPECT_EQ(_printed[0], CMemoryWarnings::Report(_reading));
    EXPECT_EQ(_purges, 0);
    EXPECT_TRUE(_logged.empty());
}

} // namespace
