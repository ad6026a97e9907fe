// The time winder's text for a number of seconds.
#include "velmora/widgets/controls/winder_time_text.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(WinderTimeText, ShowsMinutesBelowAnHourAndHoursFromAnHourOn)
{
    // 7322 is 2 * 3600 + 2 * 60 + 2. INT_MIN is there because its magnitude does not fit an int:
    // 2147483648 is 596523 * 3600 + 14 * 60 + 8.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        { 0, "0:00" },
        { 59, "0:59" },
        { 61, "1:01" },
        { 3599, "59:59" },
        { 3600, "1:00:00" },
        { 7322, "2:02:02" },
        { -5, "-0:05" },
        { -3600, "-1:00:00" },
        { INT_MIN, "-596523:14:08" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(WinderTimeText(c.seconds), c.text);
    }
}

} // namespace
