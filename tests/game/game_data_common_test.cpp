/*
 * Checks the settings shared by the game modes: level ranges, cell and ball sizes, score
 * multipliers, and the rewards and posts for Facebook. Load builds the depot from an XML node and
 * returns the global instance, which the tests then ask for files, positions and amounts. Some
 * lookups also depend on the user, the epochs or the data of the current mode, so their tests
 * create those before calling. Since there is one global depot, a test that loads twice destroys
 * the first before the second Load.
 */
#include "game_rig.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

// The shipped numbering: adventure 1..60, tourney 61..80, blitz 81..90, extras 91..100.
const char* const k_common
    = R"(<Common n_total_levels="100" start_adventure_level="1" finish_adventure_level="60"
    start_tourney_level="61" finish_tourney_level="80" start_blitz_level="81" finish_blitz_level="90"
    start_extras_level="91" finish_extras_level="100" cell_w="64" cell_h="48" ball_w="60" start_lives="5"/>)";

class CommonData : public ::testing::Test {
protected:
    // The returned reference points at the global depot and dies with DestroyCommonData. An
    // earlier depot is not destroyed here; the caller does that between loads.
    const CGameCommonDepot& Load(const std::string& xml)
    {
        data::game::CreateCommonData(GameRig::Node(xml, "Common"));
        return *data::game::common;
    }

    GameRig rig;
};

TEST_F(CommonData, LevelFileNamesPerMode)
{
    const CGameCommonDepot& common = Load(k_common);
    // From its range's start upwards a level wraps by the range's length; below the start it is
    // taken as a position counted from 1. Tourney has 20 levels from 61: level 81 gives (81 - 61)
    // % 20 = 0, so file 61, and level 3 gives 61 + 3 - 1 = 63. Blitz has 10 from 81: position 25
    // gives (25 - 1) % 10 = 4, so file 85.
    const struct {
        std::uint32_t level;
        int mode;
        int file; // 0: the empty level
    } cases[] = {
        { 0, GM_ADVENTURE, 0 },
        { 0, GM_TOURNEY, 0 },
        { 1, GM_ADVENTURE, 1 },
        { 60, GM_ADVENTURE, 60 },
        { 61, GM_ADVENTURE, 1 }, // wraps within the range
        { 3, GM_TOURNEY, 63 }, // below the start: a position in the range
        { 61, GM_TOURNEY, 61 },
        { 81, GM_TOURNEY, 61 },
        { 80, GM_TOURNEY, 80 },
        { 1, GM_BLITZ, 81 },
        { 25, GM_BLITZ, 85 },
        { 95, GM_EXTRAS, 95 },
        { 101, GM_EXTRAS, 91 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " mode " << c.mode);
        // Level 0 is no position in a range; it has a file of its own outside the numbered folder.
        const std::string expected = c.file == 0
            ? std::string("level_empty.xml")
            : "settings/scenes/game/Levels/level_" + std::to_string(c.file) + ".xml";
        EXPECT_EQ(common.GetLevelFileName(c.level, c.mode), expected);
    }
}

TEST_F(CommonData, ModeZeroIsThePlayersCurrentMode)
{
    const CGameCommonDepot& common = Load(k_common);
    // With GM_NONE the mode is taken from the user, so the user must exist and have its mode set
    // before the lookup. Position 2 of the tourney is then 61 + 2 - 1 = 62.
    data::CreateUser();
    data::user->SetGameMode(GM_TOURNEY, 0);
    EXPECT_EQ(common.GetLevelFileName(2, GM_NONE), "settings/scenes/game/Levels/level_62.xml");
}

TEST_F(CommonData, LevelIndexConversion)
{
    const CGameCommonDepot& common = Load(k_common);
    // The level is first resolved to an absolute number in the from mode, then counted from the
    // start of the to mode, beginning at 1. Extras position 12 wraps to (12 - 1) % 10 = 1, which
    // is level 92, and 92 - 61 + 1 = 32 in the tourney. Adventure level 5 lies before 61, so it
    // has no tourney position and gives k_none.
    const struct {
        std::uint32_t level;
        int from;
        int to;
        std::uint32_t position;
    } cases[] = {
        { 0, GM_EXTRAS, GM_ADVENTURE, k_none },
        { 91, GM_EXTRAS, GM_EXTRAS, 1 }, // a mode's first level is its first position
        { 1, GM_ADVENTURE, GM_ADVENTURE, 1 }, { 91, GM_EXTRAS, GM_ADVENTURE, 91 },
        { 91, GM_EXTRAS, GM_TOURNEY, 31 },
        { 1, GM_EXTRAS, GM_ADVENTURE, 91 }, // a position below the start is level 91, not a wrapped number
        { 3, GM_TOURNEY, GM_TOURNEY, 3 }, { 12, GM_EXTRAS, GM_TOURNEY, 32 },
        { 5, GM_ADVENTURE, GM_TOURNEY, k_none }, // below the target's start
        { 70, GM_TOURNEY, GM_TOURNEY, 10 }, { 9, 7, GM_ADVENTURE, k_none }, // no such mode
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " from " << c.from << " to " << c.to);
        EXPECT_EQ(common.ConverLevelIndex(c.level, c.from, c.to), c.position);
    }
}

TEST_F(CommonData, BrokenRangesAreRefusedWithTheirDefaults)
{
    // A refused range falls back to 1 up to the total, not to a fixed 100: with 20 levels the
    // second row ends at 20. The last row is valid, a range of a single level whose start and
    // finish are both 4.
    const struct {
        const char* xml;
        int adventure_start;
        int adventure_finish;
        int total;
    } cases[] = {
        { R"(<Common start_adventure_level="10" finish_adventure_level="5"/>)", 1, 100, 100 },
        { R"(<Common n_total_levels="20" start_adventure_level="0" finish_adventure_level="-1"/>)", 1, 20,
            20 },
        { R"(<Common n_total_levels="0"/>)", 1, 100, 100 },
        { R"(<Common n_total_levels="30" start_adventure_level="4" finish_adventure_level="4"/>)", 4, 4, 30 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // The log is shared by the rows, so it is emptied before each Load and a row sees just its
        // own messages.
        GameRig::asserts().clear();
        const CGameCommonDepot& common = Load(c.xml);
        EXPECT_EQ(common._start_level[GM_ADVENTURE], c.adventure_start);
        EXPECT_EQ(common._finish_level[GM_ADVENTURE], c.adventure_finish);
        EXPECT_EQ(common._total_levels, c.total);
        // A start of 4 marks the one valid row, the only one that may leave the log empty. Another
        // valid row with a different start would need this condition changed.
        EXPECT_EQ(GameRig::asserts().empty(), c.adventure_start == 4);
        // Every lookup divides by a count of at least one.
        EXPECT_GE(common.GetLevelsCount(GM_ADVENTURE), 1u);
        // The range 4..4 is the tightest case: level 7 gives (7 - 4) % 1 = 0 and so file 4.
        EXPECT_FALSE(common.GetLevelFileName(7, GM_ADVENTURE).empty());
        EXPECT_NE(common.ConverLevelIndex(7, GM_ADVENTURE, GM_ADVENTURE), 0u);
        data::game::DestroyCommonData();
    }
}

TEST_F(CommonData, DefaultsAndSizes)
{
    const CGameCommonDepot& defaults = Load("<Common/>");
    EXPECT_EQ(defaults._total_levels, 100);
    EXPECT_EQ(defaults._finish_level[GM_EXTRAS], 100);
    EXPECT_FLOAT_EQ(defaults._cell_width, 36.0f);
    EXPECT_FLOAT_EQ(defaults._ball_height, 36.0f);
    EXPECT_EQ(defaults._start_lives, 3);
    EXPECT_EQ(defaults._min_line_for_match, 3);
    // The reference named defaults is dead after this call and must not be read again.
    data::game::DestroyCommonData();

    GameRig::asserts().clear();
    // A cell cannot have a size of zero or less, so width and height both fall back to 36, while
    // the valid ball width of 50 is kept.
    const CGameCommonDepot& zero = Load(R"(<Common cell_w="0" cell_h="-3" ball_w="50"/>)");
    EXPECT_FLOAT_EQ(zero._cell_width, 36.0f);
    EXPECT_FLOAT_EQ(zero._cell_height, 36.0f);
    EXPECT_FLOAT_EQ(zero._ball_width, 50.0f);
    EXPECT_TRUE(GameRig::Asserted("cell_w"));
}

TEST_F(CommonData, MultipliersFollowTheCurrentMode)
{
    Load(k_common);
    // Puts m, m + 1 and m + 2 into the three values, so a lookup that reads the wrong field or
    // another mode's data shows up in the number. The tourney gets 20, 21 and 22.
    auto mode = [](const char* name, int m) {
        const std::string score = "<Score><Match><Line size=\"3\" multiplier=\"" + std::to_string(m)
            + "\" bomb_ball_count=\"" + std::to_string(m + 1)
            + "\"/></Match><Combo><Line count=\"2\" multiplier=\"" + std::to_string(m + 2)
            + "\"/></Combo></Score>";
        return GameRig::Node(std::string("<") + name + ">" + score + "</" + name + ">", name);
    };
    data::game::CreateAdventureData(mode("Adventure", 10));
    data::game::CreateTourneyData(mode("Tourney", 20));
    data::game::CreateBlitzData(mode("Blitz", 30));
    data::CreateUser();
    // Extras has no table of its own here and uses the adventure's 10. With no mode there is no
    // table to read, and the lookups give 0.
    const struct {
        int mode;
        int match;
    } cases[]
        = { { GM_NONE, 0 }, { GM_ADVENTURE, 10 }, { GM_TOURNEY, 20 }, { GM_BLITZ, 30 }, { GM_EXTRAS, 10 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        data::user->SetGameMode(c.mode, BD_EASY);
        const CGameCommonDepot& common = *data::game::common;
        EXPECT_EQ(common.GetMatchMultiplier(3), c.match);
        EXPECT_EQ(common.GetMatchBombchipCount(3), c.mode == GM_NONE ? 0 : c.match + 1);
        EXPECT_EQ(common.GetComboMultiplier(2), c.mode == GM_NONE ? 0 : c.match + 2);
    }
}

TEST_F(CommonData, RewardChoiceByLevel)
{
    // Registered before Load, because the rewards are read while the depot is built.
    rig.files.AddFile("settings/scenes/common/facebook_rewards.xml", R"(<Facebook><Rewards>
        <Reward level="10" resources="100" score="1000"/><Reward level="20" resources="200" score="2000"/>
        <Reward level="30" resources="300" score="3000"/></Rewards></Facebook>)");
    const CGameCommonDepot& common = Load(k_common);
    // One epoch to build: the city is not completed.
    rig.files.AddFile("epochs.xml",
        R"(<Epochs><Epoch><Construction id="a"/><Construction id="b"/><Construction id="c"/>
        <Construction id="d"/></Epoch></Epochs>)");
    data::shop::CreateEpochsData("epochs.xml");
    data::CreateUser();
    CUser& user = *data::user;
    user.StartAdventure();
    user.SetGameMode(GM_ADVENTURE, 0);
    // No bonus available: the scarcest city resource, money when none is scarcer.
    const struct {
        std::uint32_t level;
        std::uint32_t amount;
    } cases[] = { { 5, 100 }, { 10, 100 }, { 15, 200 }, { 35, 300 } };
    // The reward is the first whose level is not below the player's: level 10 still gives 100,
    // level 15 moves on to 200. Level 35 is past the last entry and keeps that entry's 300.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        user._adv_level = c.level;
        ResourceType type = RT_NONE;
        std::uint32_t amount = 0;
        common.GetFacebookReward(type, amount);
        EXPECT_EQ(type, RT_MONEY);
        EXPECT_EQ(amount, c.amount);
    }

    // Food available and scarcer than money: food.
    user.SetResourceAvailable(RT_FOOD);
    user.IncreaseResource(RT_MONEY, 50);
    ResourceType type = RT_NONE;
    std::uint32_t amount = 0;
    common.GetFacebookReward(type, amount);
    EXPECT_EQ(type, RT_FOOD);

    // A bonus that is available and not full: filled to the top.
    user.SetResourceAvailable(RT_BONUS_FIRST + 2);
    // The bonus now holds 30 of at most 200, so the amount is 200 - 30 = 170 and not the 300 of
    // the reward table.
    user.IncreaseResource(RT_BONUS_FIRST + 2, 30);
    common.GetFacebookReward(type, amount);
    EXPECT_EQ(type, RT_BONUS_FIRST + 2);
    EXPECT_EQ(amount, 170u);

    // The adventure played through and the city completed: score.
    user._adv_n_completed_levels = 60;
    // Index 1 is past the single epoch, which has index 0, and the 60 levels above are the whole
    // adventure range. The player's level is still 35, so the score comes from the last reward.
    user._i_epoch = 1;
    common.GetFacebookReward(type, amount);
    EXPECT_EQ(type, RT_SCORE);
    EXPECT_EQ(amount, 3000u);
}

TEST_F(CommonData, TrophyPostsAndTheVariantWithoutThem)
{
    rig.files.AddFile("settings/scenes/common/facebook_rewards.xml", R"(<Facebook>
        <Trophies link="post_link" action_link="post_action_link" action_name="post_action">
          <Trophy event_id="B_EVENT" trophy_title="" desc="" image_url="pic.png"/>
          <Trophy event_id="A_EVENT" trophy_title="title_a" desc="desc_a"/>
        </Trophies></Facebook>)");
    const CGameCommonDepot& common = Load(k_common);
    EXPECT_TRUE(common.HasFacebookTrophyDesc("A_EVENT"));
    // Posts are indexed in the order of their event ids, not of the file: B_EVENT is written first
    // yet has index 1. An index past the end gives an empty name and is logged.
    EXPECT_EQ(common.GetFacebookEvent(0), "A_EVENT");
    EXPECT_EQ(common.GetFacebookEvent(1), "B_EVENT");
    EXPECT_EQ(common.GetFacebookEvent(2), "");
    EXPECT_TRUE(GameRig::Asserted("no trophy post 2"));

    // Without a locale every text translates to nothing; empty texts become one space.
    const FacebookNewsDesc post = common.GetFacebookTrophyDesc("B_EVENT");
    EXPECT_EQ(post.name, " ");
    EXPECT_EQ(post.caption, " ");
    EXPECT_EQ(post.description, " ");
    EXPECT_EQ(post.picture, "pic.png");
    // An unknown event gives texts that are really empty, not the single space of a known one, so
    // a caller can tell the two apart.
    const FacebookNewsDesc unknown = common.GetFacebookTrophyDesc("C_EVENT");
    EXPECT_TRUE(unknown.name.empty() && unknown.caption.empty() && unknown.picture.empty());
    data::game::DestroyCommonData();

    // Set before Load, since the value takes effect while the depot is built. The file with the
    // trophies is still registered, so it is this value that leaves them out.
    rig.SetValue("vlm1", 1);
    const CGameCommonDepot& variant = Load(k_common);
    EXPECT_FALSE(variant.HasFacebookTrophyDesc("A_EVENT"));
    EXPECT_TRUE(variant._facebook_rewards.empty());
}

} // namespace
} // namespace quarn::test
