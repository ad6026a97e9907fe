/*
 * Runs CGameCentre against a record file in a temporary folder and checks what a later instance
 * reads back, what page is written for the screens and what goes to the log. Each test makes its
 * own folder, so nothing carries over between tests. Within a test, instances given the same path
 * share state through that file, while callbacks collect the log lines and the addresses to open.
 */
#include "game_centre.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

using quarn::desktop::CGameCentre;

TEST(GameCentre, RecordsScoresAndAchievementsAcrossRuns)
{
    // The rows run in order against one file, so each builds on the one before: 40 after 50 must
    // leave 50, and a repeated 100 stays 100.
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
        // A second instance reads the file while the first is still alive, so the progress must be
        // on disk as soon as SubmitAchievement returns.
        EXPECT_EQ(CGameCentre(true, path, nullptr).Achievement(c.id), c.kept);
    }
    const std::uint64_t scores[] = { 500, 300, 900 };
    for (const std::uint64_t score : scores) {
        CGameCentre centre(true, path, nullptr);
        centre.ReportScore(score, "adventure board");
    }
    EXPECT_EQ(CGameCentre(true, path, nullptr).BestScore("adventure board"), 900u);
    // Scores and achievements share the file; writing three scores must not lose an achievement
    // stored earlier.
    EXPECT_EQ(CGameCentre(true, path, nullptr).Achievement("combo master"), 100.0);
}

// The screens are a page of the record beside it, its names and values escaped,
// opened in the browser; where nothing opens it the log says what it shows.
TEST(GameCentre, TheScreensAreAPageOfTheRecordOpenedInTheBrowser)
{
    quarn::test::TempDir folder;
    std::vector<std::string> opened;
    std::vector<std::string> log;
    // Captured by reference, so changing it later makes the same instance meet a browser that
    // refuses.
    bool takes = true;
    CGameCentre centre(
        true, folder.file("game_centre.txt"), [&](const std::string& line) { log.push_back(line); },
        [&](const std::string& address) {
            opened.push_back(address);
            return takes;
        });
    centre.ReportScore(900, "adventure board");
    centre.SubmitAchievement("combo master", 100.0);
    centre.SubmitAchievement("a<b & c", 50.0);

    centre.ShowLeaderboard("adventure board");
    ASSERT_EQ(opened, std::vector<std::string> { "file://" + folder.file("game_centre.html") });
    std::string page = folder.read("game_centre.html");
    EXPECT_NE(page.find("Leaderboard adventure board"), std::string::npos) << page;
    EXPECT_NE(page.find("<td>900</td>"), std::string::npos) << page;

    centre.ShowAchievements();
    page = folder.read("game_centre.html");
    EXPECT_NE(page.find("<td>combo master</td><td>100%</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td>a&lt;b &amp; c</td><td>50%</td>"), std::string::npos) << page;
    // Pages that were opened leave no line; the log is the fallback for a refused one.
    EXPECT_TRUE(log.empty());

    takes = false;
    centre.ShowLeaderboard("adventure board");
    EXPECT_EQ(log, std::vector<std::string> { "Game centre: leaderboard 'adventure board' best 900" });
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
    // One line for each of the three calls above; IsAvailable adds none.
    EXPECT_EQ(log, std::vector<std::string>(3, "Game Center not available in plist file."));
}

} // namespace
