// What a level's record keeps when the board starts a level afresh.
#include "velmora/model/statistics/level_play_statistics.h"

#include <gtest/gtest.h>

namespace {

// Lives lost on a level count against it when it is played again after the
// loss, but never against the levels after it: the rules that reward levels
// without a lost life read them at each win.
TEST(LevelPlayStatistics, ClearKeepsTheLivesOnlyForTheSameLevelAgain)
{
    constexpr int k_level_3 = 1003;
    const struct {
        const char* name;
        int from;
        int to;
        int lives_kept;
    } cases[] = {
        { "the same level restarted", k_level_3, k_level_3, 2 },
        { "the next level", k_level_3, k_level_3 + 1, 0 },
        { "the same number in another mode", k_level_3, 2003, 0 },
        { "no level", k_level_3, -1, 0 },
        { "a level after none", -1, k_level_3, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlayStatistics statistics(c.from);
        statistics.StatisticateLoseLives(2);
        statistics.n_lives_gain = 2;
        statistics.n_matches = 7;
        statistics.Clear(c.to);
        EXPECT_EQ(statistics.level_key, c.to);
        EXPECT_EQ(statistics.n_lives_loss, c.lives_kept);
        EXPECT_EQ(statistics.n_lives_gain, c.lives_kept);
        EXPECT_EQ(statistics.n_matches, 0u);
    }
}

} // namespace
