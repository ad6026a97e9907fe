/*
 * Feeds small XML fragments to the score, adventure, blitz and tourney depots and checks the
 * numbers they look up or compute. Most tests build a depot from one node, then run a table of
 * inputs and expected results in which the rows worth reading are the edges: below the first
 * entry, between entries, past the last. The tourney chart tests need more than their own node:
 * AddTourneyLevels has to supply the level files and the common data first, because the generated
 * times run towards each level's play time.
 */
#include "game_rig.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/user/user.h"

#include <gtest/gtest.h>
#include <set>

namespace quarn::test {
namespace {

// GoogleTest builds a new fixture for each test, so files and logged messages put into the rig
// belong to one test only.
class ModeData : public ::testing::Test {
protected:
    GameRig rig;
};

// The lookup has three outcomes. A listed size gives its own line, a size beyond the last line
// gives the last line, and any other size gives multiplier 1 with no bombs. So in three_lines size
// 9 reads the line for 5 and yields 3 and 2, while size 2 falls back to the defaults.
TEST_F(ModeData, ScoreTablesLookUpPastTheLastLineAndDefaultBetween)
{
    const CGameScoreDepot three_lines(GameRig::Node(R"(<Mode><Score><Match>
        <Line size="3" multiplier="1"/><Line size="4" multiplier="2" bomb_ball_count="1"/>
        <Line size="5" multiplier="3" bomb_ball_count="2"/></Match>
        <Combo><Line count="1" multiplier="1"/><Line count="3" multiplier="5"/></Combo></Score></Mode>)",
        "Mode"));
    // Size 4 is absent here but lies before the last line, 5. It must get the default 1, neither
    // the neighbour's 3 nor a value in between such as 2.
    const CGameScoreDepot gap(GameRig::Node(R"(<Mode><Score><Match>
        <Line size="3" multiplier="1"/><Line size="5" multiplier="3"/></Match></Score></Mode>)",
        "Mode"));
    const CGameScoreDepot empty(GameRig::Node("<Mode/>", "Mode"));
    const struct {
        const CGameScoreDepot* table;
        std::uint32_t size;
        int multiplier;
        int bombs;
    } cases[] = {
        { &three_lines, 2, 1, 0 },
        { &three_lines, 3, 1, 0 },
        { &three_lines, 4, 2, 1 },
        { &three_lines, 5, 3, 2 },
        { &three_lines, 6, 3, 2 },
        { &three_lines, 9, 3, 2 },
        { &gap, 4, 1, 0 },
        { &empty, 3, 1, 0 },
        { &empty, 7, 1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(c.table->GetMatchMultiplier(c.size), c.multiplier);
        EXPECT_EQ(c.table->GetMatchBombchipCount(c.size), c.bombs);
    }
    // Combos follow the same rule as matches: 2 falls between the lines for 1 and 3 and gets the
    // default 1, while 4 is past the last line and keeps its 5.
    EXPECT_EQ(three_lines.GetComboMultiplier(2), 1);
    EXPECT_EQ(three_lines.GetComboMultiplier(4), 5);
}

// The price is base + (n - 1) * increment, with n = 0 priced like n = 1. Without any Level the
// base is 500 and the increment 100, so n = 3 costs 500 + 2 * 100 = 700. Otherwise the entry with
// the highest index not above the level applies: level 5 uses index 1 and pays 300 + 2 * 50 = 400.
TEST_F(ModeData, ExtraTimePrices)
{
    // The second entry for index 10 in the other table is a duplicate that must lose to the first:
    // level 10 with n = 7 costs 800, where the duplicate would give 9 + 6 * 9 = 63.
    const CGameAdventureDepot none(GameRig::Node("<Adventure/>", "Adventure"));
    const CGameAdventureDepot two(GameRig::Node(R"(<Adventure><BuyExtraTime add_time="45">
        <Level index="1" base_price="300" increment="50"/><Level index="10" base_price="800" increment="0"/>
        <Level index="10" base_price="9" increment="9"/></BuyExtraTime></Adventure>)",
        "Adventure"));
    const struct {
        const CGameAdventureDepot* table;
        std::uint32_t level;
        std::uint32_t n;
        int price;
    } cases[] = {
        { &none, 1, 0, 500 }, { &none, 1, 1, 500 }, { &none, 1, 2, 600 }, { &none, 1, 3, 700 },
        { &two, 5, 3, 400 }, { &two, 10, 7, 800 }, { &two, 0, 2, 600 }, // below every index: the defaults
        { &none, 1, 0xFFFFFFFFu, 2147483647 }, // too dear to count: the largest price
    };
    // The last row guards the arithmetic. 500 + 4294967294 * 100 does not fit an int, so the
    // result has to stop at 2147483647 instead of wrapping to a small or negative price.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " n " << c.n);
        EXPECT_EQ(c.table->GetExtraTimePrice(c.level, c.n), c.price);
    }
    EXPECT_FLOAT_EQ(none._extra_time, 60.0f);
    EXPECT_FLOAT_EQ(two._extra_time, 45.0f);
    EXPECT_EQ(none._score_per_life, 10000);
}

// Several gaps in this data are deliberate. Normal has no TimeRate, so its rate stays 1; the gold
// cup's start_level of 0 is below the first level; and only digits 0 and 9 name an emitter, which
// leaves the others empty.
const char* const k_blitz = R"(<Blitz>
    <Difficulty>
      <Easy start_time="60" max_time="90" slow_time="5" slow_time_coeff="3">
        <TimeRate at_20="2" at_50="3" at_100="4" at_200="5" at_300="6"/></Easy>
      <Normal start_time="50"/>
    </Difficulty>
    <Cups><Cup id="bronze" n_wins="3" ready_bonuses="1" start_level="4"/>
      <Cup id="silver" n_wins="6" ready_bonuses="2" start_level="7"/>
      <Cup id="gold" n_wins="10" ready_bonuses="3" start_level="0"/></Cups>
    <FullTimeAchieve score="500" sound="bonus" offset="1 2"><DigitEmitters digit0="d0" digit9="d9"/></FullTimeAchieve>
  </Blitz>)";

// Time rates are interpolated linearly between the listed levels, with level 1 standing at rate 1.
// Level 35 is halfway from 20 to 50, hence 2.5; level 75 is halfway from 50 to 100, hence 3.5.
// Past level 300 the rate stays at 6.
TEST_F(ModeData, BlitzTimesAndRates)
{
    const CGameBlitzDepot blitz(GameRig::Node(k_blitz, "Blitz"));
    EXPECT_FLOAT_EQ(blitz.GetStartTime(BD_EASY), 60.0f);
    EXPECT_FLOAT_EQ(blitz.GetStartTime(BD_NORMAL), 50.0f);
    EXPECT_FLOAT_EQ(blitz.GetSlowTimeCoeff(BD_EASY), 3.0f);
    // Difficulties outside the table, here 7 and later 9, must give neutral values and not read
    // past the stored ones: coefficient 1, maximum time 0, rate 1.
    EXPECT_FLOAT_EQ(blitz.GetSlowTimeCoeff(7), 1.0f);
    EXPECT_FLOAT_EQ(blitz.GetMaxTime(7), 0.0f);
    const struct {
        std::uint32_t level;
        int difficulty;
        float rate;
    } cases[] = {
        { 1, BD_EASY, 1.0f },
        { 20, BD_EASY, 2.0f },
        { 35, BD_EASY, 2.5f },
        { 75, BD_EASY, 3.5f },
        { 300, BD_EASY, 6.0f },
        { 1000, BD_EASY, 6.0f },
        { 0, BD_EASY, 2.0f + 20.0f * (1.0f - 2.0f) / 19.0f },
        { 150, BD_NORMAL, 1.0f },
        { 50, 9, 1.0f },
    };
    // The level 0 row extends the first segment backwards: the line through (1, 1) and (20, 2)
    // gives about 0.947 at 0, so the low end is not clamped as the high end is. The tolerance
    // absorbs float rounding in the interpolation.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " difficulty " << c.difficulty);
        EXPECT_NEAR(blitz.GetTimeRate(c.level, c.difficulty), c.rate, 1e-5);
    }
    EXPECT_EQ(blitz.GetFullTimeScoreDesc().score, 500);
    EXPECT_EQ(blitz.GetFullTimeScoreDesc().digit_emitters[9], "d9");
    EXPECT_EQ(blitz.GetFullTimeScoreDesc().digit_emitters[5], "");
}

// A number of wins earns the last cup whose n_wins it reaches, and the save point is that cup's
// position counted from 0. Five wins still mean bronze and save point 0. IsWinWithCup is true only
// at the exact threshold, so 6 counts but 5 and 99 do not.
TEST_F(ModeData, BlitzCupsAreSavePoints)
{
    const CGameBlitzDepot blitz(GameRig::Node(k_blitz, "Blitz"));
    const struct {
        std::uint32_t wins;
        const char* cup;
        std::uint32_t save_point;
        bool exact;
    } cases[] = {
        { 2, "", k_none, false },
        { 3, "bronze", 0, true },
        { 5, "bronze", 0, false },
        { 6, "silver", 1, true },
        { 10, "gold", 2, true },
        { 99, "gold", 2, false },
        { k_none, "", 2, false },
    };
    // The k_none row is where the lookups part: it names no cup, yet its save point is the last
    // one, 2. A change that makes them share one search has to keep that difference.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wins);
        EXPECT_EQ(blitz.GetCupId(c.wins), c.cup);
        EXPECT_EQ(blitz.GetSavePoint(c.wins), c.save_point);
        EXPECT_EQ(blitz.IsWinWithCup(c.wins), c.exact);
    }
    // Cup order counts from 1, unlike the save point, because 0 is taken by "no such cup". Silver
    // is thus order 2 but save point 1.
    EXPECT_EQ(blitz.GetCupOrder("silver"), 2u);
    EXPECT_EQ(blitz.GetCupOrder(""), 0u);
    EXPECT_EQ(blitz.GetCupOrder("tin"), 0u);
    // Without a save point a run starts at level 1 with no ready bonuses, so callers can pass
    // k_none straight through.
    EXPECT_EQ(blitz.GetStartLevelBySavePoint(k_none), 1);
    EXPECT_EQ(blitz.GetStartLevelBySavePoint(1), 7);
    EXPECT_EQ(blitz.GetReadyBonusesBySavePoint(k_none), 0);
    EXPECT_EQ(blitz.GetReadyBonusesBySavePoint(2), 3);
    // A cup that would start a run below level 1 is logged and starts it at 1.
    EXPECT_EQ(blitz.GetStartLevelBySavePoint(2), 1);
    EXPECT_TRUE(GameRig::Asserted("start_level 0"));
}

// Two levels; results_per_level and the rivals vary.
std::string Tourney(int results, const std::string& items)
{
    // Level 2 is listed before level 1 on purpose: lookups must go by the level attribute and not
    // by the position in the list.
    return R"(<Tourney><Levels>
        <Level button_id="ID_B" level="2" gold_time="60" silver_time="90" bronze_time="120"/>
        <Level button_id="ID_A" level="1" gold_time="30" silver_time="40" bronze_time="50"/></Levels>
        <AutoHiscores results_per_level=")"
        + std::to_string(results) + "\">" + items + "</AutoHiscores></Tourney>";
}

// Medals are numbered 0 for gold, 1 for silver, 2 for bronze and 3 for none. A time has to be
// strictly below a limit to earn its medal, so on level 2 a time of 119.9 is bronze and 120.0 is
// nothing. A level outside the tourney, such as 3, gives 3 however fast the time.
TEST_F(ModeData, TourneyMedals)
{
    const CGameTourneyDepot tourney(GameRig::Node(Tourney(1, ""), "Tourney"));
    // The node asks for 1 result per level and gets 3, the smallest chart that has a place for
    // each medal.
    EXPECT_EQ(tourney._results_per_level, 3u);
    EXPECT_EQ(tourney.GetLevelIndex("ID_B"), 2);
    EXPECT_EQ(tourney.GetLevelIndex("ID_C"), -1);
    EXPECT_TRUE(tourney.IsTourneyLevel(1));
    EXPECT_FALSE(tourney.IsTourneyLevel(3));
    const struct {
        int level;
        float time;
        int medal;
    } cases[] = { { 2, 59.99f, 0 }, { 2, 60.5f, 1 }, { 2, 119.9f, 2 }, { 2, 120.0f, 3 }, { 1, 39.0f, 1 },
        { 3, 1.0f, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " in " << c.time);
        EXPECT_EQ(tourney.GetMedal(c.level, c.time), c.medal);
    }
}

// The tourney's two level files, whose play times end the charts.
void AddTourneyLevels(GameRig& rig)
{
    // Tourney level 1 is matched to file 61 and level 2 to file 62, counted from
    // start_tourney_level. The play times of 80 and 200 are the upper ends used in the chart
    // formulas below.
    rig.files.AddFile(
        "settings/scenes/game/levels/level_61.xml", R"(<Level><Settings play_time="80"/></Level>)");
    rig.files.AddFile(
        "settings/scenes/game/levels/level_62.xml", R"(<Level><Settings play_time="200"/></Level>)");
    // The common data is a global table and not part of the tourney depot, so it has to exist
    // before CreateTourneyFakeRecords runs.
    data::game::CreateCommonData(
        GameRig::Node(R"(<Common start_tourney_level="61" finish_tourney_level="80"/>)", "Common"));
}

// A chart of 10 would hold three medal times and seven later ones. The level 1 rival has only a
// silver medal, so the chart opens at silver and drops the gold place, leaving 2 + 7 = 9 entries.
// Medal entries stand 0.1 below their limit: 40 gives 39.9 and 50 gives 49.9.
TEST_F(ModeData, TourneyRivalChartsStartWithANamedRival)
{
    AddTourneyLevels(rig);
    CGameTourneyDepot tourney(GameRig::Node(
        Tourney(10, R"(<Item player="rival_silver" silver="1"/><Item player="rival_none"/>)"), "Tourney"));
    std::map<std::uint32_t, std::vector<UserTime>> charts;
    tourney.CreateTourneyFakeRecords(charts);
    ASSERT_EQ(charts.size(), 2u);

    // Level 1: the rival holds a silver medal, so it leads just under the silver time.
    const std::vector<UserTime>& first = charts.at(1);
    ASSERT_EQ(first.size(), 9u);
    EXPECT_EQ(first[0].user_id.name, "rival_silver");
    EXPECT_FLOAT_EQ(first[0].time, 39.9f);
    EXPECT_FLOAT_EQ(first[1].time, 49.9f);
    // Then the times run towards the level's play time: bronze + k * (80 - 50) / 8.
    EXPECT_FLOAT_EQ(first[2].time, 50.0f + 30.0f / 8.0f);
    EXPECT_FLOAT_EQ(first[8].time, 50.0f + 7 * 30.0f / 8.0f);

    // Level 2: no medal is left, so a rival from the whole table takes a place after the medals.
    const std::vector<UserTime>& second = charts.at(2);
    ASSERT_EQ(second.size(), 7u);
    // Only a non-empty name is asked for, so either listed rival may take the place.
    EXPECT_FALSE(second[0].user_id.name.empty());
    // Level 2 has bronze at 120 and play time 200, so one step is 80 / 8 = 10. That makes t3 = 130
    // and t4 = 140, and the rival's time is 130 + 0.1 * 10 + 0.1 = 131.1, just behind t3.
    const float t3 = 120.0f + 80.0f / 8.0f;
    const float t4 = 120.0f + 2 * 80.0f / 8.0f;
    EXPECT_FLOAT_EQ(second[0].time, t3 + 0.1f * (t4 - t3) + 0.1f);
    std::set<std::string> names;
    for (const UserTime& entry : second)
        names.insert(entry.user_id.name);
    EXPECT_EQ(names.size(), 2u) << "one rival and the nameless entries";
    // Strict order matters here: two equal times would leave the rival's place in the chart
    // undecided.
    for (std::size_t i = 1; i < second.size(); ++i)
        EXPECT_LT(second[i - 1].time, second[i].time);
    // Rivals need distinct ids, since an entry is tied to a user by more than the displayed name.
    EXPECT_NE(tourney._bots[0].uuid, tourney._bots[1].uuid);
}

// Both cases strain the choice of a rival. With 3 results the golden rival heads a full first
// chart, but the second has only medal places and must still come out non-empty. With no rivals
// there is nobody to choose from, and the chart keeps all 10 entries.
TEST_F(ModeData, TourneyChartsWithFewResultsOrNoRivals)
{
    AddTourneyLevels(rig);
    const struct {
        int results;
        const char* items;
        std::size_t first_size;
    } cases[] = {
        { 3, R"(<Item player="rival" gold="1"/>)", 3 }, // the second chart has no fourth place for the rival
        { 10, "", 10 }, // no rivals: nameless charts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        CGameTourneyDepot tourney(GameRig::Node(Tourney(c.results, c.items), "Tourney"));
        std::map<std::uint32_t, std::vector<UserTime>> charts;
        tourney.CreateTourneyFakeRecords(charts);
        ASSERT_EQ(charts.size(), 2u);
        EXPECT_EQ(charts.at(1).size(), c.first_size);
        for (const auto& [level, chart] : charts) {
            ASSERT_FALSE(chart.empty());
            // Equal neighbouring times are accepted here, unlike in the test above; only a chart
            // that runs backwards fails.
            for (std::size_t i = 1; i < chart.size(); ++i)
                EXPECT_LE(chart[i - 1].time, chart[i].time);
        }
    }
}

} // namespace
} // namespace quarn::test
