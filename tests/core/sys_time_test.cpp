#include "quarn/core/elapse_timer.h"
#include "quarn/core/sys_time.h"
#include "quarn/sys/platform.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

std::uint32_t g_now = 0;
std::uint32_t StoodIn()
{
    return g_now;
}

// A test that steps the frames stands its clock in for the system's: the
// stopwatches on the system's clock keep that time, and the system's again
// once it is taken away.
TEST(SysTime, StopwatchesKeepAClockStoodInForTheSystemsUntilItGoes)
{
    quarn::core::elapse_timer<quarn::core::sys_time> w;
    quarn::core::sys_time::stand_in(&StoodIn);
    g_now = 0xFFFFFFF0u;
    w.start();
    g_now = 0x10u;
    EXPECT_EQ(w.time(), 0x20u);
    quarn::core::sys_time::stand_in(nullptr);
    const std::uint32_t before = timeGetTime();
    const std::uint32_t now = quarn::core::sys_time {}();
    EXPECT_LE(before, now);
    EXPECT_LE(now, timeGetTime());
}

} // namespace
