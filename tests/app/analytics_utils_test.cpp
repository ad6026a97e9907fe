// The texts that go with analytics events.
#include "app/analytics_utils.h"

#include <gtest/gtest.h>

namespace {

// Checks the texts built for level, bonus and player parameters, including the fallbacks for
// unknown modes, bonus indexes past the names and a missing player.
TEST(AnalyticsUtils, LevelTextsNameTheModeAndTheLevel)
{
    // The largest level gives a bare 0 only together with mode 0; with mode 1 it is printed as an
    // ordinary number.
    const struct {
        int mode;
        std::uint32_t level;
        const char* text;
    } cases[] = {
        { 0, 0xFFFFFFFFu, "0" },
        { 0, 5, "Unknown-5" },
        { 1, 12, "Adventure-12" },
        { 2, 0, "Tourney-0" },
        { 3, 2, "Blitz-2" },
        { 4, 7, "Extras-7" },
        { 5, 1, "Limit-1" },
        { 9, 3, "Unknown-3" },
        { -1, 3, "Unknown-3" },
        { 1, 0xFFFFFFFFu, "Adventure-4294967295" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(analytics_utils::LevelToString(c.mode, c.level), c.text);
    }
}

TEST(AnalyticsUtils, BonusNamesByIndex)
{
    const char* const names[] = { "HAMMER", "BOMB", "FIREBALL", "TIME", "LIGHTNING", "PLUS-or-SUPERBOMB",
        "MIXER", "STAR", "LASTCHANCE", "Unknown" };
    // Indexes 0 to 8 have names, and 9 is the first one past them.
    for (std::uint32_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(analytics_utils::BonusToString(i), names[i]) << i;
}

TEST(AnalyticsUtils, WithoutAPlayerTheLevelIsNone)
{
    EXPECT_EQ(analytics_utils::CurrentLevel(), "0");
    // The map holds texts, so even the user count is compared as a string.
    const auto params = analytics_utils::GetStdLogEventParams();
    EXPECT_EQ(params.at("level"), "0");
    EXPECT_EQ(params.at("users count"), "0");
}

} // namespace
