/*
 * Plays a row of program runs against one defaults file and checks in which of them the rating
 * prompt shows, which page opens and what answer is reported. Each run builds its own defaults and
 * rater, so whatever ends the asking has to travel through the file.
 */
#include "rater.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

using quarn::desktop::CRater;
using quarn::desktop::CUserDefaults;

struct RunStep {
    // The player's button, -1 when the prompt must not show.
    int button;
};

struct RaterCase {
    const char* name;
    bool enabled;
    long app_id;
    // One request of the prompt per run, each run a fresh object over the same file.
    std::vector<int> buttons;
    // Indexes of the runs that showed the prompt. With buttons 2, 2, 1, 1 these are 0, 1 and 2:
    // the 1 pressed in run 2 settles it, and run 3 stays silent.
    std::vector<int> shown_runs;
    std::vector<std::string> opened;
    // Holds only final answers: button 1 gives true, 0 gives false, and 2 (later) adds nothing.
    std::vector<bool> answers;
};

TEST(Rater, AsksUntilThePlayerAnswersAcrossRuns)
{
    const RaterCase cases[] = {
        { "later, later, then rate", true, 123, { 2, 2, 1, 1 }, { 0, 1, 2 }, { CRater::ReviewPage(123) },
            { true } },
        { "no stops it for good", true, 123, { 0, 1 }, { 0 }, {}, { false } },
        { "disabled never asks", false, 123, { 1, 1 }, {}, {}, {} },
        { "no store id never asks", true, 0, { 1, 1 }, {}, {}, {} },
    };
    for (const RaterCase& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::test::TempDir folder;
        std::vector<int> shown;
        std::vector<std::string> opened;
        std::vector<bool> answers;
        for (std::size_t run = 0; run < c.buttons.size(); ++run) {
            CUserDefaults defaults(folder.file("user_defaults.txt"));
            CRater rater(
                { c.enabled, c.app_id }, defaults,
                [&](const std::string&, const std::string&, const std::string&, const std::string&,
                    const std::string&) {
                    shown.push_back(static_cast<int>(run));
                    return c.buttons[run];
                },
                nullptr,
                [&](const std::string& address) {
                    opened.push_back(address);
                    return true;
                },
                nullptr, [&](bool rated) { answers.push_back(rated); });
            rater.OpenRateDialog();
        }
        EXPECT_EQ(shown, c.shown_runs);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(answers, c.answers);
    }
}

TEST(Rater, TheStorePagesCarryTheId)
{
    // The "&" after the number closes the id, so an address for 1234 would not match.
    EXPECT_NE(CRater::ReviewPage(123).find("viewContentsUserReviews?id=123&"), std::string::npos);
    EXPECT_NE(CRater::ProductPage(123).find("viewSoftware?id=123"), std::string::npos);
}

} // namespace
