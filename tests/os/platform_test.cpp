#include "quarn/sys/platform.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(Platform, ClockStartsAtZeroAndNeverGoesBack)
{
    // A fresh process, so that this is the clock's first call there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(timeGetTime() == 0 ? 0 : 1), testing::ExitedWithCode(0), "");

    std::uint32_t last = timeGetTime();
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t now = timeGetTime();
        EXPECT_GE(now, last);
        last = now;
    }
}

TEST(Platform, CursorCallsAnswerTheirArgument)
{
    EXPECT_EQ(LoadCursor(nullptr, 3), 3u);
    EXPECT_EQ(SetCursor(42), 42u);
    EXPECT_TRUE(ShowCursor(true));
    EXPECT_FALSE(ShowCursor(false));
}

TEST(Platform, BackupMarkNeedsAPath)
{
    EXPECT_FALSE(AddSkipBackupAttributeToPath(nullptr));
    EXPECT_FALSE(AddSkipBackupAttributeToPath("/nonexistent/quarn/file"));
}

} // namespace
