#include "game_centre.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

using quarn::desktop::CGameCentre;

TEST(GameCentre, RecordsScoresAndAchievementsAcrossRuns)
{
    struct Case {
        const char* id;
        double percent;
        // The achievement's progress afterwards.
        double kept;
    } const cases[] = {
        { "first_building", 50.0, 50.0 },
        { "first_building", 40.0, 50.0 },
        { "first_building", 100.0, 100.0 },
        { "first_building", 100.0, 100.0 },
        { "combo master", 100.0, 100.0 },
    };
    quarn::test::TempDir folder;
    const std::string path = folder.file("game_centre.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.percent));
        CGameCentre centre(true, path, nullptr);
        centre.SubmitAchievement(c.id, c.percent);
        EXPECT_EQ(CGameCentre(true, path, nullptr).Achievement(c.id), c.kept);
    }
    const std::uint64_t scores[] = { 500, 300, 900 };
    for (const std::uint64_t score : scores) {
        CGameCentre centre(true, path, nullptr);
        centre.ReportScore(score, "adventure board");
    }
    EXPECT_EQ(CGameCentre(true, path, nullptr).BestScore("adventure board"), 900u);
    EXPECT_EQ(CGameCentre(true, path, nullptr).Achievement("combo master"), 100.0);
}

TEST(GameCentre, NotConfiguredItRecordsNothingAndSaysSo)
{
    quarn::test::TempDir folder;
    std::vector<std::string> log;
    CGameCentre centre(
        false, folder.file("game_centre.txt"), [&](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(centre.IsAvailable());
    centre.ReportScore(10, "board");
    centre.SubmitAchievement("a", 100.0);
    centre.ShowLeaderboard("board");
    EXPECT_EQ(folder.read("game_centre.txt"), "");
    EXPECT_EQ(log, std::vector<std::string>(3, "Game Center not available in plist file."));
}

} // namespace
