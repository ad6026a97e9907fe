/*
 * Checks the texts the analytics events are built from: a mode and level as one word, a bonus
 * index as its name, and the parameters shared by events. The first test needs no game state,
 * since it passes its values in. The second sets up profiles and a current player, because
 * CurrentLevel and GetStdLogEventParams take no arguments and read that state.
 */
#include "save_rig.h"
#include "velmora/model/user/user.h"
#include "velmora/widgets/analytics_utils.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

TEST(AnalyticsUtils, LevelsAndBonusesHaveTheirTexts)
{
    // The mode picks the word and the level follows the dash. Mode GM_NONE gives a bare "0" when
    // the level is k_none, but "Unknown-5" for level 5, the same word an unlisted mode such as 9
    // gets.
    const struct {
        int mode;
        std::uint32_t level;
        const char* text;
    } levels[] = {
        { GM_NONE, k_none, "0" },
        { GM_ADVENTURE, 12, "Adventure-12" },
        { GM_BLITZ, 2, "Blitz-2" },
        { GM_NONE, 5, "Unknown-5" },
        { GM_EXTRAS, 1, "Extras-1" },
        { 5, 3, "Limit-3" },
        { 9, 3, "Unknown-3" },
    };
    for (const auto& c : levels)
        EXPECT_EQ(analytics_utils::LevelToString(c.mode, c.level), c.text) << c.mode << " " << c.level;

    EXPECT_EQ(analytics_utils::BonusToString(0), "HAMMER");
    EXPECT_EQ(analytics_utils::BonusToString(5), "PLUS-or-SUPERBOMB");
    EXPECT_EQ(analytics_utils::BonusToString(8), "LASTCHANCE");
    // One past the last name: an index out of range gives an empty text.
    EXPECT_EQ(analytics_utils::BonusToString(9), "");
}

TEST(AnalyticsUtils, TheCommonParametersNameTheProfilesAndTheLevel)
{
    SaveRig rig;
    rig.MakeProfiles();
    rig.Bind();
    rig.profiles().AddUser("Ann", false);
    rig.profiles().AddUser("Bob", false);
    rig.profiles().SetCurUser("Ann");
    data::user->SetGameMode(GM_ADVENTURE, BD_NONE);
    // Set directly, with no level started, so the text must come from the mode and this field.
    data::user->_adv_level = 7;
    EXPECT_EQ(analytics_utils::CurrentLevel(), "Adventure-7");
    const std::map<std::string, std::string> expected { { "users count", "2" }, { "level", "Adventure-7" } };
    EXPECT_EQ(analytics_utils::GetStdLogEventParams(), expected);
}

} // namespace
} // namespace quarn::test
