#include "game_rig.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_values.h"

#include <climits>
#include <gtest/gtest.h>

namespace quarn::test {
namespace {

// Adventure 1..10, tourney 11..15, blitz 16..20, extras 21..30.
const char* const k_settings = R"(<GameSettings>
    <Common n_total_levels="30" start_adventure_level="1" finish_adventure_level="10"
      start_tourney_level="11" finish_tourney_level="15" start_blitz_level="16" finish_blitz_level="20"
      start_extras_level="21" finish_extras_level="30" start_lives="3"/>
    <Adventure><LevelComplete time_multiplier="2" level_multiplier="1"/><Lives score_per_life="10000"/></Adventure>
    <Blitz><Difficulty><Easy><TimeRate at_20="2"/></Easy></Difficulty>
      <Cups><Cup id="bronze" n_wins="2" ready_bonuses="1" start_level="3"/>
        <Cup id="silver" n_wins="4" ready_bonuses="2" start_level="5"/></Cups></Blitz>
    <Tourney/>
  </GameSettings>)";

class Player : public ::testing::Test {
protected:
    Player()
    {
        const CXmlNode settings = GameRig::Node(k_settings, "GameSettings");
        data::game::CreateCommonData(settings.SelectFirstNode("Common"));
        data::game::CreateAdventureData(settings.SelectFirstNode("Adventure"));
        data::game::CreateBlitzData(settings.SelectFirstNode("Blitz"));
        data::game::CreateTourneyData(settings.SelectFirstNode("Tourney"));
        data::CreateUser();
        rig.loop.frame = 1;
    }

    CUser& user() { return *data::user; }

    // The named value as its updater sees the player on a new frame.
    int Value(const char* name)
    {
        ++rig.loop.frame;
        CGameValue* value = engine::values->Find(name);
        EXPECT_NE(value, nullptr) << name;
        if (!value)
            return INT_MIN;
        value->Update();
        return value->_value.as_int();
    }

    GameRig rig;
    EventLog events;
};

TEST_F(Player, StartsWithItsRangesAndValues)
{
    const struct {
        ResourceType type;
        const char* value;
        int max;
    } cases[] = {
        { RT_NONE, nullptr, 0 },
        { RT_MONEY, "GV_RESOURCE_1", 9999999 },
        { RT_FOOD, "GV_RESOURCE_3", 9999999 },
        { RT_SCORE, "GV_RESOURCE_4", 99999999 },
        { RT_LIVES, "GV_LIVES", 999 },
        { 7, nullptr, 0 },
        { RT_BONUS_FIRST, "GV_BNS_HAMMER", 200 },
        { RT_BONUS_FIRST + 5, "GV_BNS_SUPERBOMB", 200 },
        { RT_LAST_CHANCE, nullptr, 200 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        int min = -1;
        int max = -1;
        user().GetResourceRange(c.type, min, max);
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, c.max);
        CGameValue* value = user().GetResourceGameValue(c.type);
        EXPECT_EQ(value != nullptr, c.value != nullptr);
        if (value) {
            EXPECT_EQ(value->_name, c.value);
            EXPECT_EQ(value->_param2.as_int(), c.max);
        }
    }
    EXPECT_EQ(engine::values->Find("GV_LEVEL")->_param2.as_int(), 30);
    EXPECT_TRUE(user().WasResourceAvailable(RT_MONEY, 1));
    EXPECT_FALSE(user().WasResourceAvailable(RT_STUFF, k_none));
    EXPECT_EQ(user()._uuid, boost::uuids::uuid {});
    EXPECT_EQ(user().GetLevel(GM_NONE, 0), k_none);
    EXPECT_EQ(Value("GV_LEVEL"), -1) << "no mode";
    EXPECT_TRUE(user()._session_timer.is_running());
}

TEST_F(Player, RangeChangesReachTheNamedValueAndTheCounters)
{
    user().SetGameMode(GM_ADVENTURE, 0);
    user().IncreaseResource(RT_BONUS_FIRST, 150);
    user().SetResourceRange(RT_BONUS_FIRST, 10, 60);
    CGameValue* value = user().GetResourceGameValue(RT_BONUS_FIRST);
    EXPECT_EQ(value->_param1.as_int(), 10);
    EXPECT_EQ(value->_param2.as_int(), 60);
    EXPECT_EQ(value->_changed & 2, 2);
    EXPECT_EQ(user().GetResource(RT_BONUS_FIRST), 60) << "clamped into the new range";
    EXPECT_TRUE(user().IsBonusReady(0));
    user().ClearBonus(0);
    EXPECT_EQ(user().GetResource(RT_BONUS_FIRST), 10);

    GameRig::asserts().clear();
    user().SetResourceRange(RT_MONEY, 5, 1);
    EXPECT_TRUE(GameRig::Asserted("range 5..1 is empty"));
    int min = 0;
    int max = 0;
    user().GetResourceRange(RT_MONEY, min, max);
    EXPECT_EQ(max, 9999999);
}

TEST_F(Player, CountersStayInTheirRanges)
{
    // Without a mode nothing changes and no rule runs.
    user().IncreaseResource(RT_MONEY, 10);
    EXPECT_EQ(user().GetResource(RT_MONEY), 0);
    EXPECT_TRUE(events.events.empty());

    user().SetGameMode(GM_TOURNEY, 0);
    const struct {
        ResourceType type;
        int amount;
        int expected;
    } cases[] = {
        { RT_MONEY, 9999990, 9999990 },
        { RT_MONEY, INT_MAX, 9999999 },
        { RT_MONEY, INT_MIN, 0 },
        { RT_MONEY, -1, 0 },
        { RT_LIVES, 5000, 999 },
        { RT_NONE, 7, 0 },
        { 8, 3, 0 },
        { RT_SCORE, INT_MAX, 99999999 },
        { RT_SCORE, INT_MAX, 99999999 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " += " << c.amount);
        user().IncreaseResource(c.type, c.amount);
        EXPECT_EQ(user().GetResource(c.type), c.expected);
    }
    EXPECT_EQ(Value("GV_RESOURCE_1"), 0);
    EXPECT_EQ(Value("GV_RESOURCE_4"), 99999999);

    // The prize never wraps either.
    user().IncreasePrizeResource(RT_MONEY, INT_MAX);
    user().IncreasePrizeResource(RT_MONEY, INT_MAX);
    EXPECT_EQ(user()._adv_prize_resources[RT_MONEY], INT_MAX);
}

TEST_F(Player, TypesOutsideTheSlotsAreLoggedAndRefused)
{
    user().SetGameMode(GM_ADVENTURE, 0);
    GameRig::asserts().clear();
    user().IncreaseResource(19, 5);
    user().SetResourceAvailable(100);
    user().IncreasePrizeResource(k_none, 1);
    EXPECT_EQ(user().GetResource(19), 0);
    EXPECT_FALSE(user().IsResourceAvailable(100));
    EXPECT_FALSE(user().IsBonusReady(9));
    user().ClearBonus(9);
    EXPECT_EQ(user().GetResourceGameValue(19), nullptr);
    EXPECT_GE(GameRig::asserts().size(), 6u);
    EXPECT_TRUE(GameRig::Asserted("resource type 19"));
    EXPECT_TRUE(GameRig::Asserted("bonus 9"));

    user().SetGameMode(9, 0);
    EXPECT_EQ(user()._game_mode, GM_ADVENTURE);
    EXPECT_EQ(user().GetLevel(5, 0), k_none);
    EXPECT_EQ(user().GetScore(5, 0), 0);
    user().SetBlitzDifficulty(7);
    EXPECT_EQ(user()._blz_difficulty, BD_NONE);
    EXPECT_EQ(user().GetBlitzShownCupId(4), "");
}

TEST_F(Player, ScoreBuysLivesInTheAdventure)
{
    user().StartAdventure();
    user().SetGameMode(GM_ADVENTURE, 0);
    events.events.clear();
    user().IncreaseResource(RT_SCORE, 9990);
    EXPECT_EQ(user().GetResource(RT_LIVES), 3);
    user().IncreaseResource(RT_SCORE, 10020); // 9990 -> 20010 passes 10000 and 20000
    EXPECT_EQ(user().GetResource(RT_LIVES), 5);
    ASSERT_EQ(events.Ids(), (std::vector<int> { 102 }));
    EXPECT_EQ(events.events[0].value.as_int(), 2);
    EXPECT_EQ(user()._adv_n_lives_delta, 2);

    user()._adv_resources[RT_SCORE] = 10000;
    user().IncreaseResource(RT_SCORE, 9999);
    EXPECT_EQ(user().GetResource(RT_LIVES), 5);

    user().IncreaseResource(RT_LIVES, -1);
    EXPECT_EQ(events.events.back().id, 102);
    EXPECT_EQ(events.events.back().value.as_int(), -1);
    EXPECT_EQ(Value("GV_LIVES"), 4);

    // Lives change no event outside the adventure.
    user().SetGameMode(GM_TOURNEY, 0);
    events.events.clear();
    user().IncreaseResource(RT_LIVES, 1);
    EXPECT_TRUE(events.events.empty());
}

TEST_F(Player, AdventureLifeCycle)
{
    user().StartAdventure();
    EXPECT_EQ(events.Ids(), (std::vector<int> { 103 }));
    EXPECT_TRUE(user()._adv_is_started);
    EXPECT_EQ(user()._adv_cur_scene, AS_GAME);
    user().SetGameMode(GM_ADVENTURE, 0);
    EXPECT_EQ(user().GetResource(RT_LIVES), 3);
    EXPECT_TRUE(user().IsResourceAvailable(RT_MONEY));
    EXPECT_TRUE(user().IsResourceAvailable(RT_SCORE));
    EXPECT_FALSE(user().IsResourceAvailable(RT_STUFF));
    EXPECT_EQ(Value("GV_LEVEL"), 1);

    // Level 1 won with 10 s left: (1 + 1 * 1 / 10) * 10 * 2 = 22 money, plus the prize.
    user().IncreasePrizeResource(RT_SCORE, 100);
    user().StartLevel(GM_NONE, 0);
    EXPECT_TRUE(user().HasPlayingLevel(GM_ADVENTURE, 0));
    user().IncreaseResource(RT_MONEY, 7);
    LevelPlayStatistics statistics(1001);
    statistics.time = 50.0f;
    statistics.time_left = 10.0f;
    user().CompleteLevel(statistics, GM_ADVENTURE, 0);
    EXPECT_EQ(statistics.bonus_res_type, static_cast<int>(RT_MONEY));
    EXPECT_EQ(statistics.bonus_res_amount, 22);
    EXPECT_EQ(statistics.resources[RT_SCORE], 100);
    EXPECT_EQ(user()._adv_playing_level_state, PLS_COMPLETED);
    EXPECT_EQ(user()._adv_n_completed_levels, 1u);
    EXPECT_EQ(user()._trn_max_avail_level, 1u);
    EXPECT_EQ(user().GetResource(RT_MONEY), 7) << "paid when the level ends";

    // Completing twice does nothing.
    user().CompleteLevel(statistics, GM_ADVENTURE, 0);
    EXPECT_EQ(user()._adv_level_bonus_resources[RT_MONEY], 22);

    user().FinishLevel(GM_ADVENTURE, 0);
    EXPECT_FALSE(user().HasPlayingLevel(GM_ADVENTURE, 0));
    EXPECT_EQ(user().GetResource(RT_MONEY), 29);
    EXPECT_EQ(user().GetResource(RT_SCORE), 100);
    EXPECT_EQ(user()._adv_level_bonus_resources[RT_MONEY], 0);
    user().IncreaseLevel(GM_ADVENTURE, 0);
    EXPECT_EQ(user().GetLevel(GM_ADVENTURE, 0), 2u);

    // A level lost with no time and nothing to pay into: the bonus goes to slot 0.
    std::fill(std::begin(user()._adv_resource_avails), std::end(user()._adv_resource_avails), false);
    user().StartLevel(GM_ADVENTURE, 0);
    LevelPlayStatistics lost(1002);
    user().CompleteLevel(lost, GM_ADVENTURE, 0);
    EXPECT_EQ(lost.bonus_res_type, 0);
    EXPECT_EQ(lost.bonus_res_amount, 0);
    user().FinishLevel(GM_ADVENTURE, 0);

    // The debug skip jumps ahead, never past the last level.
    user()._debug_levels_to_skip = 25;
    user().IncreaseLevel(GM_ADVENTURE, 0);
    EXPECT_EQ(user()._adv_level, 10u);
    EXPECT_EQ(user()._debug_levels_to_skip, 0);

    user().FinishAdventure();
    EXPECT_FALSE(user()._adv_is_started);
    EXPECT_TRUE(user()._adv_is_finished && user()._adv_was_finished);
    EXPECT_FALSE(user()._adv_is_completed);
    user().CompleteAdventure();
    EXPECT_FALSE(user()._adv_was_completed) << "only a started adventure completes";

    // A new game starts over.
    user().StartAdventure();
    EXPECT_EQ(user().GetLevel(GM_ADVENTURE, 0), 1u);
    EXPECT_EQ(user().GetResource(RT_MONEY), 0);
    user().CompleteAdventure();
    EXPECT_TRUE(user()._adv_is_completed && user()._adv_was_completed);
}

TEST_F(Player, AHugeTimeBonusSaturates)
{
    user().StartAdventure();
    user().SetGameMode(GM_ADVENTURE, 0);
    user().StartLevel(GM_ADVENTURE, 0);
    LevelPlayStatistics statistics(1001);
    statistics.time_left = 1.0e30f;
    user().CompleteLevel(statistics, GM_ADVENTURE, 0);
    EXPECT_EQ(statistics.bonus_res_amount, INT_MAX);
    user().FinishLevel(GM_ADVENTURE, 0);
    EXPECT_EQ(user().GetResource(RT_MONEY), 9999999);
}

TEST_F(Player, TourneyLifeCycle)
{
    user().SetTourneyBonus(RT_BONUS_FIRST + 3);
    user().StartTourney(k_none);
    EXPECT_EQ(user()._trn_level, 1u) << "a new player starts level 1";
    user().SetGameMode(GM_TOURNEY, 0);
    EXPECT_TRUE(user().IsResourceAvailable(RT_BONUS_FIRST + 3));
    EXPECT_FALSE(user().IsResourceAvailable(RT_MONEY));
    user().IncreaseResource(RT_SCORE, 500);
    user().IncreaseResource(RT_BONUS_FIRST + 3, 40);

    user().StartTourney(4);
    EXPECT_EQ(user().GetLevel(GM_TOURNEY, 0), 4u);
    EXPECT_EQ(user().GetResource(RT_BONUS_FIRST + 3), 0) << "every slot but the score is cleared";
    EXPECT_EQ(user().GetScore(GM_TOURNEY, 0), 500);
    user().StartTourney(k_none);
    EXPECT_EQ(user()._trn_level, 4u);

    user().StartLevel(GM_TOURNEY, 0);
    LevelPlayStatistics statistics(2004);
    statistics.time = 61.7f;
    user().CompleteLevel(statistics, GM_TOURNEY, 0);
    EXPECT_EQ(user()._trn_playing_level_state, PLS_COMPLETED);
    user()._debug_levels_to_skip = 10;
    user().IncreaseLevel(GM_TOURNEY, 0);
    EXPECT_EQ(user()._trn_level, 4u) << "the tourney level does not advance";
    EXPECT_EQ(user()._debug_levels_to_skip, 0);
    user().FinishLevel(GM_TOURNEY, 0);
    EXPECT_FALSE(user().HasPlayingLevel(GM_TOURNEY, 0));
}

TEST_F(Player, BlitzRunWinsCupsAndRestarts)
{
    user()._was_resource_avail_levels[RT_BONUS_FIRST] = 1;
    user()._was_resource_avail_levels[RT_BONUS_FIRST + 1] = 3;
    user().StartBlitz(false, BD_EASY);
    user().SetGameMode(GM_BLITZ, 0);
    CUser::BlitzData& run = user()._blz_data[BD_EASY];
    EXPECT_EQ(run.start_level, 1u);
    EXPECT_EQ(run.n_wins, 0u);
    EXPECT_FLOAT_EQ(run.time_rate, 1.0f);
    EXPECT_TRUE(user().IsResourceAvailable(RT_SCORE));
    EXPECT_TRUE(user().IsResourceAvailable(RT_BONUS_FIRST));
    EXPECT_FALSE(user().IsResourceAvailable(RT_BONUS_FIRST + 1)) << "first available at level 3";
    EXPECT_TRUE(user().IsBonusReady(8)) << "the last chance starts full";
    EXPECT_FALSE(user().IsBonusReady(0));

    // Two wins reach the bronze cup, the first save point.
    auto play = [this](float time_left, int score) {
        user().StartLevel(GM_BLITZ, 0);
        user().IncreaseResource(RT_SCORE, score);
        LevelPlayStatistics statistics(3000);
        statistics.time_left = time_left;
        user().CompleteLevel(statistics, GM_BLITZ, 0);
        user().FinishLevel(GM_BLITZ, 0);
    };
    play(5.0f, 100);
    user().IncreaseLevel(GM_BLITZ, 0);
    play(5.0f, 100);
    user().IncreaseLevel(GM_BLITZ, 0);
    EXPECT_EQ(run.n_wins, 2u);
    EXPECT_EQ(run.save_point, 0u);
    EXPECT_EQ(run.save_score, 200);
    EXPECT_EQ(run.start_level, 3u);
    EXPECT_EQ(run.level, 3u);
    EXPECT_TRUE(user().IsResourceAvailable(RT_BONUS_FIRST + 1)) << "opened at level 3";
    EXPECT_NEAR(run.time_rate, 1.0f + (3.0f - 1.0f) * (2.0f - 1.0f) / 19.0f, 1e-5);

    // A lost level keeps the wins, the save point and the start level.
    play(0.0f, 50);
    EXPECT_EQ(run.n_wins, 2u);
    EXPECT_EQ(run.save_point, 0u);
    EXPECT_EQ(run.start_level, 3u);

    // A restart goes back to the counters the level started with.
    user().IncreaseResource(RT_BONUS_FIRST, 30);
    user().RestartBlitz(0);
    EXPECT_EQ(run.level, 3u);
    EXPECT_EQ(user().GetScore(GM_BLITZ, 0), 200);
    EXPECT_EQ(user().GetResource(RT_BONUS_FIRST), 0);
    EXPECT_TRUE(user().IsBonusReady(8));

    // Switching the mode to blitz again with another difficulty keeps the arrays.
    user().SetGameMode(GM_BLITZ, BD_HARD);
    EXPECT_EQ(user().GetResource(RT_SCORE), 200);

    user().FinishBlitz(0);
    EXPECT_EQ(run.start_level, k_none);
    EXPECT_EQ(run.n_wins, 0u);

    // A new run from the save point: the cup's start level, its score and one ready bonus.
    user().StartBlitz(true, 0);
    EXPECT_EQ(run.start_level, 3u);
    EXPECT_EQ(run.n_wins, 2u);
    EXPECT_EQ(user().GetResource(RT_SCORE), 200);
    EXPECT_TRUE(user().IsBonusReady(0));
    EXPECT_FALSE(user().IsBonusReady(1));
    user().SetBlitzShownCupId("bronze", 0);
    EXPECT_EQ(user().GetBlitzShownCupId(BD_EASY), "bronze");
    EXPECT_EQ(user().GetBlitzShownCupId(BD_NORMAL), "");
}

TEST_F(Player, ExtrasLifeCycle)
{
    user()._was_resource_avail_levels[RT_BONUS_FIRST + 2] = 9;
    user()._was_resource_avail_levels[RT_BONUS_FIRST + 3] = 11;
    user().StartAdventure();
    user().StartExtras();
    user().SetGameMode(GM_EXTRAS, 0);
    EXPECT_EQ(user().GetLevel(GM_NONE, 0), 1u);
    EXPECT_TRUE(user().IsResourceAvailable(RT_BONUS_FIRST + 2)) << "first available within the adventure";
    EXPECT_FALSE(user().IsResourceAvailable(RT_BONUS_FIRST + 3));
    EXPECT_EQ(user().GetResource(RT_LIVES), 3) << "the extras have lives of their own";
    EXPECT_EQ(user()._adv_resources[RT_LIVES], 3);

    // Extras position 5 is level 25, tourney position 25 - 11 + 1 = 15.
    user().SetLevel(5, GM_EXTRAS, 0);
    user().StartLevel(GM_EXTRAS, 0);
    LevelPlayStatistics statistics(4011);
    user().CompleteLevel(statistics, GM_EXTRAS, 0);
    EXPECT_EQ(user()._trn_max_avail_level, 15u);
    user().FinishLevel(GM_EXTRAS, 0);

    user()._debug_levels_to_skip = 50;
    user().IncreaseLevel(GM_EXTRAS, 0);
    EXPECT_EQ(user()._ext_level, 10u) << "never past the extras' last level";

    user().FinishExtras();
    EXPECT_TRUE(user()._ext_is_finished && user()._ext_was_finished);
    user().StartExtras();
    user().CompleteExtras();
    EXPECT_TRUE(user()._ext_is_completed && user()._ext_was_completed);
}

TEST_F(Player, NamedValuesFollowTheCurrentModeOncePerFrame)
{
    user().StartAdventure();
    user().SetGameMode(GM_ADVENTURE, 0);
    user().IncreaseResource(RT_MONEY, 40);
    CGameValue* money = user().GetResourceGameValue(RT_MONEY);
    EXPECT_EQ(Value("GV_RESOURCE_1"), 40);
    EXPECT_EQ(money->_changed, CGameValue::changed_value);

    // Within one frame the value keeps what it read.
    user().IncreaseResource(RT_MONEY, 5);
    money->Update();
    EXPECT_EQ(money->_value.as_int(), 40);

    // A new frame reads the new counter; the view state travels in the state word.
    user().SetResourceViewState(RT_MONEY, 3);
    EXPECT_EQ(Value("GV_RESOURCE_1"), 45);
    EXPECT_EQ(money->_state, 3);
    EXPECT_EQ(money->_changed, CGameValue::changed_value | CGameValue::changed_state);
    EXPECT_EQ(Value("GV_RESOURCE_1"), 45);
    EXPECT_EQ(money->_changed, 0);

    // Another mode shows its own counters.
    user().SetGameMode(GM_TOURNEY, 0);
    EXPECT_EQ(Value("GV_RESOURCE_1"), 0);
    EXPECT_EQ(Value("GV_LEVEL"), -1);
    EXPECT_EQ(engine::values->Find("GV_BNS_SUPERBOMB")->_updater, &GvUserBonusSuperBombUpdater);
}

// The counter shows the count of the bonus in the super bomb's slot (the plus in
// the other rules variant), not another bonus's.
TEST(PlayerVariant, TheSuperBombsCounterShowsItsOwnSlotInEitherRulesVariant)
{
    for (const int vlm1 : { 0, 1 }) {
        SCOPED_TRACE(vlm1);
        GameRig rig;
        rig.SetValue("vlm1", vlm1);
        data::game::CreateCommonData(GameRig::Node(k_settings, "GameSettings").SelectFirstNode("Common"));
        data::CreateUser();
        data::user->SetGameMode(GM_ADVENTURE, 0);
        for (int bonus = 0; bonus < 8; ++bonus)
            data::user->IncreaseResource(RT_BONUS_FIRST + bonus, 10 + bonus);
        ++rig.loop.frame;
        CGameValue* value = engine::values->Find("GV_BNS_SUPERBOMB");
        ASSERT_NE(value, nullptr);
        value->Update();
        EXPECT_EQ(value->_value.as_int(), 15);
    }
}

TEST_F(Player, SessionsCount)
{
    user().OnAppActivated();
    user().OnAppActivated();
    EXPECT_EQ(user()._sessions_count, 2u);
    EXPECT_TRUE(user()._session_timer.is_running());
}

} // namespace
} // namespace quarn::test
