/*
 * Runs the user event rules from XML text to their effects on the player, the chips, the city and
 * the hint slots. A test writes a rules file, rebuilds the global depot from it and then calls the
 * Process methods as a game would. Each such call feeds one category of conditions; a rule whose
 * condition is met becomes acquired and carries out its Then actions. Counters and acquired flags
 * live in the depot and start again with each load, while trophies and resources live in the
 * player and stay. Hints go into numbered slots, which are emptied and reused but keep their
 * positions.
 */
#include "game_rig.h"
#include "quarn/core/app_time.h"
#include "velmora/model/depots/city_depot.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/statistics/game_move_statistics.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"

#include <functional>
#include <gtest/gtest.h>

namespace quarn::test {
namespace {

using Depot = CUserEventDepot;

// The rules of a small rules file, on the real player and chips table; the
// player plays the adventure at level 4.
class UserEvents : public ::testing::Test {
protected:
    // The settings and chips files have to be in place before the stages that read them. No rules
    // file is added here: Load writes one for each test, and the test without a rules file depends
    // on its absence.
    UserEvents()
    {
        // The tourney, blitz and extras ranges follow the adventure's ten levels without overlap.
        rig.files.AddFile("settings/scenes/game/game_settings.xml", R"(<GameSettings>
            <Common n_total_levels="30" start_adventure_level="1" finish_adventure_level="10"
              start_tourney_level="11" finish_tourney_level="15" start_blitz_level="16" finish_blitz_level="20"
              start_extras_level="21" finish_extras_level="30"/></GameSettings>)");
        // Chip 1 starts with a credit of 5, the value that the chip weight action later changes.
        // Bonus 21 credits resource 10, the one the bonus tests report as ready.
        rig.files.AddFile("settings/scenes/game/game_balls.xml", R"(<Balls>
            <Ball type="1" available="true"><ResCredit type="1" amount="5"/></Ball>
            <BonusBall type="21" available="true"><ResCredit type="10" amount="10"/></BonusBall></Balls>)");
        InitGameSettingsStage();
        InitPlayerStage();
        InitChipsStage();
        user().SetGameMode(GM_ADVENTURE, BD_NONE);
        user()._adv_level = 4;
    }

    // The rules of the UserEvent elements given.
    Depot& Load(const std::string& rules)
    {
        // Replaces the file and rebuilds the depot, so a reference returned by an earlier Load
        // must not be used after this call. The player is not rebuilt and keeps its trophies.
        rig.files.AddFile("settings/user_events.xml", "<UserEvents>" + rules + "</UserEvents>");
        data::DestroyUserEvents();
        data::CreateUserEvents();
        return *data::user_events;
    }
    // One waiting rule with the condition, marking its trophy "T" when it fires.
    Depot& LoadRule(const std::string& condition, const std::string& attributes = "")
    {
        // Mode "any" keeps the rule independent of the player's mode, so the condition alone
        // decides whether it fires.
        return Load(R"(<UserEvent id="R" mode="any" available_by_default="true" )" + attributes + ">"
            + condition + R"(<Then type="THEN_PLAYER_ADD_TROPHY" id="T"/></UserEvent>)");
    }
    // Reads the player and not the depot, so it stays true across loads until the trophies are
    // cleared.
    bool Fired() { return user().HasTrophy("T"); }
    CUser& user() { return *data::user; }

    // Type 1 stands for a move by the player and type 3 for a cascade. The time is the moment of
    // the move, which the timed rules compare with earlier ones.
    static GameMoveStatistics Move(
        int type, std::uint32_t longest = 3, std::uint32_t combos = 0, float time = 0.0f)
    {
        GameMoveStatistics move;
        move.move_kind = type;
        move.longest_match = longest;
        // Any nonzero longest match counts as exactly one match.
        move.matches = longest != 0 ? 1 : 0;
        move.combos = combos;
        move.time = time;
        return move;
    }

    GameRig rig;
    EventLog events;
};

TEST_F(UserEvents, TheRulesFileIsReadWithItsDefaults)
{
    // Three of the seven events are expected to be dropped: one without an If, one with an unknown
    // If, and one whose If is in lower case, since type names are case-sensitive.
    Depot& depot = Load(R"(
        <UserEvent id="NO_IF"><Then type="THEN_SHOW_HINT"/></UserEvent>
        <UserEvent id="BAD_IF"><If type="IF_NOTHING"/></UserEvent>
        <UserEvent id="LOWER_CASE"><If type="if_game_shop_enter"/></UserEvent>
        <UserEvent id="DEFAULTS"><If type="IF_PLAYER_MAKE_MATCH" min_length="4" id="12"/>
          <Then type="THEN_NOTHING"/><Then type="THEN_SHOW_HINT" id="HINT_ARROW" page="2" delay="1.5" offset="3 -4"/>
          <Then type="THEN_PLAYER_ADD_RESOURCE" id="4" amount="50" percent="7"/>
          <Then type="THEN_USER_EVENT_AVAILABLE" id="A"/><Then type="THEN_GAME_MODE_AVAILABLE" id="blitz"/>
          <Then type="THEN_PLAYER_ADD_TROPHY" id="SIXTH"/></UserEvent>
        <UserEvent id="SET" mode="tourney" lifespan="game" from_level="2" to_level="6" available_by_default="true">
          <If type="IF_PLAYER_MAKE_MATCH_SERIES" length="5" min_length="3" amount="2" time="9"/></UserEvent>
        <UserEvent id="ODD" mode="extras" lifespan="forever"><If type="IF_GAME_SHOP_ENTER"/></UserEvent>
        <UserEvent id="SET"><If type="IF_GAME_SHOP_ENTER"/></UserEvent>)");
    ASSERT_EQ(depot.GetEvents().size(), 4u) << "no If, or an unknown one, drops the event";

    // Dropped events leave no gap, so the fourth event of the file is at index 0.
    const UserEventData& defaults = depot.GetEvents()[0];
    EXPECT_EQ(defaults.id, "DEFAULTS");
    EXPECT_EQ(defaults.mode, GM_ADVENTURE);
    EXPECT_EQ(defaults.lifespan, UEL_PROFILE);
    EXPECT_FALSE(defaults.is_available);
    EXPECT_EQ(defaults.if_data.length, 4) << "length defaults to min_length";
    // The condition's id is kept both as a number and as text, so rules can name either a resource
    // or a construction.
    EXPECT_EQ(defaults.if_data.int_id, 12);
    EXPECT_EQ(defaults.if_data.str_id, "12");
    // Unlike an unknown If, an unknown Then keeps its place as THEN_UNKNOWN, so the actions after
    // it keep their indexes.
    EXPECT_EQ(defaults.then_data[0].type, THEN_UNKNOWN);
    EXPECT_TRUE(defaults.then_data[0].is_active);
    const UserEventThenData& hint = defaults.then_data[1];
    EXPECT_EQ(hint.type, THEN_SHOW_HINT);
    // A hint's id is a name that is turned into its constant, while the resource action further
    // down gives its id as a number.
    EXPECT_EQ(hint.int_id, HINT_ARROW);
    EXPECT_EQ(hint.page, 2);
    EXPECT_FLOAT_EQ(hint.delay, 1.5f);
    EXPECT_FLOAT_EQ(hint.offset.x, 3.0f);
    EXPECT_FLOAT_EQ(hint.offset.y, -4.0f);
    const UserEventThenData& gift = defaults.then_data[2];
    EXPECT_EQ(gift.int_id, 4);
    EXPECT_EQ(gift.amount, 50);
    EXPECT_EQ(gift.percent, 7);
    // -1 marks a page that was not given, so page 0 remains usable.
    EXPECT_EQ(gift.page, -1);
    // The action makes rules available unless told otherwise; the attribute was left out here.
    EXPECT_TRUE(defaults.then_data[3].available);
    // A rule holds five actions, so index 4 is the last one.
    EXPECT_EQ(defaults.then_data[4].str_id, "blitz") << "the sixth Then is not read";

    const UserEventData& set = depot.GetEvents()[1];
    EXPECT_EQ(set.mode, GM_TOURNEY);
    EXPECT_EQ(set.lifespan, UEL_GAME);
    EXPECT_EQ(set.from_level, 2u);
    EXPECT_EQ(set.to_level, 6u);
    EXPECT_TRUE(set.is_available);
    // An explicit length wins over min_length, here 5 over 3.
    EXPECT_EQ(set.if_data.length, 5);
    EXPECT_EQ(set.if_data.time, 9);
    EXPECT_EQ(depot.GetEvents()[2].mode, GM_ADVENTURE) << "an unknown mode is the adventure";
    EXPECT_EQ(depot.GetEvents()[2].lifespan, UEL_PROFILE) << "an unknown lifespan is profile";
    // The second SET stays in the list as its fourth event, but a search by id cannot reach it.
    EXPECT_EQ(depot.FindEvent("SET"), &depot.GetEvents()[1]) << "a duplicated id finds the first";

    // The start-level category is processable although none of these rules waits for a level to
    // start. Time passing has no rule either, and its flag is down.
    EXPECT_TRUE(depot.IsProcessable(Depot::pt_start_level));
    EXPECT_TRUE(depot.IsProcessable(Depot::pt_make_move));
    EXPECT_FALSE(depot.IsProcessable(Depot::pt_time_pass));
}

TEST_F(UserEvents, EachCategoryTestsItsConditions)
{
    // Three locks on two chips mean that one chip carries two, which is how a double lock is
    // recognised; with equal numbers there would be none.
    LevelPlayStatistics locks;
    locks.n_locks = 3;
    locks.n_locked_chips = 2;
    // Four puzzles on two cells make both cells double, so a rule for a single puzzle must not
    // fire on them.
    LevelPlayStatistics puzzles;
    puzzles.n_puzzles = 4;
    puzzles.n_puzzle_cells = 2;
    LevelPlayStatistics low_time;
    // Just under the limit of 10 in the rule that uses it.
    low_time.time_left = 9.0f;
    LevelPlayStatistics puzzle_chip;
    puzzle_chip.had_puzzle_chip = true;
    LevelPlayStatistics quick;
    // 50 is within the limit of 60 and 61, set for the slow level, is just over it.
    quick.time = 50.0f;
    LevelPlayStatistics slow;
    slow.time = 61.0f;
    // One such move stays below both limits in the table: 30 money of 60 and 70 score of 100.
    GameMoveStatistics resources;
    resources.resources[RT_MONEY] = 30;
    resources.resources[RT_SCORE] = 70;

    using Steps = std::function<void(Depot&)>;
    // Each row gives a condition, the calls to make and whether the rule should fire. Many lambdas
    // capture the statistics above by reference, so those objects must outlive the table.
    const struct {
        const char* name;
        std::string condition;
        Steps steps;
        bool fires;
    } cases[] = {
        { "lock appears", R"(<If type="IF_GAME_LOCK_APPEAR"/>)",
            [&](Depot& d) { d.ProcessStartLevel(locks); }, true },
        { "double lock appears", R"(<If type="IF_GAME_DOUBLE_LOCK_APPEAR"/>)",
            [&](Depot& d) { d.ProcessStartLevel(locks); }, true },
        { "freeze appears, none", R"(<If type="IF_GAME_FREEZE_APPEAR"/>)",
            [&](Depot& d) { d.ProcessStartLevel(locks); }, false },
        { "double puzzle at start", R"(<If type="IF_GAME_DOUBLE_PUZZLE_TILE_APPEAR"/>)",
            [&](Depot& d) { d.ProcessStartLevel(puzzles); }, true },
        { "single puzzle, only doubles", R"(<If type="IF_GAME_PUZZLE_TILE_APPEAR"/>)",
            [&](Depot& d) { d.ProcessFieldStable(puzzles); }, false },
        { "puzzle chip on the settled field", R"(<If type="IF_GAME_PUZZLE_BALL_APPEAR"/>)",
            [&](Depot& d) { d.ProcessFieldStable(puzzle_chip); }, true },
        { "multi chip never", R"(<If type="IF_GAME_MULTI_BALL_APPEAR"/>)",
            [&](Depot& d) { d.ProcessFieldStable(puzzle_chip); }, false },
        { "second move hint", R"(<If type="IF_GAME_SHOW_MOVE_HINT" amount="2"/>)",
            [](Depot& d) {
                // The rule counts to 2, so the first hint alone does not fire it.
                d.ProcessShowMoveHint();
                d.ProcessShowMoveHint();
            },
            true },
        { "player's four-match", R"(<If type="IF_PLAYER_MAKE_MATCH" length="4"/>)",
            [](Depot& d) { d.ProcessMakeMove(Move(1, 4)); }, true },
        { "a cascade's four-match is no player's", R"(<If type="IF_PLAYER_MAKE_MATCH" length="4"/>)",
            [](Depot& d) { d.ProcessMakeMove(Move(3, 4)); }, false },
        { "combo of three", R"(<If type="IF_PLAYER_MAKE_COMBO" length="3"/>)",
            [](Depot& d) { d.ProcessMakeMove(Move(1, 3, 3)); }, true },
        { "cascade chain", R"(<If type="IF_PLAYER_MAKE_AUTOMATCH_CHAIN" amount="2"/>)",
            [](Depot& d) {
                // The chain is read from the cascade's index, not from the number of calls: one
                // cascade with index 2 is enough.
                GameMoveStatistics cascade = Move(3);
                cascade.cascade_index = 2;
                d.ProcessMakeMove(cascade);
            },
            true },
        { "money in a level", R"(<If type="IF_PLAYER_GET_RESOURCE_IN_LEVEL" id="1" amount="60"/>)",
            [&](Depot& d) {
                // The level's total adds up over moves: 30 + 30 reaches 60.
                d.ProcessMakeMove(resources);
                d.ProcessMakeMove(resources);
            },
            true },
        { "score in a level, reset by a start", R"(<If type="IF_PLAYER_GET_SCORE_IN_LEVEL" amount="100"/>)",
            [&](Depot& d) {
                // Without the level start the two moves would give 140. The start sets the total
                // back, so it ends at 70, below 100.
                d.ProcessMakeMove(resources);
                d.ProcessStartLevel(LevelPlayStatistics());
                d.ProcessMakeMove(resources);
            },
            false },
        { "resource gains", R"(<If type="IF_PLAYER_GET_RESOURCE" id="2" amount="10"/>)",
            [](Depot& d) {
                // Only the rule's own resource counts: 6 + 6 = 12 stuff reaches 10, and the money
                // in between adds nothing.
                d.ProcessGainResource(RT_STUFF, 6);
                d.ProcessGainResource(RT_MONEY, 6);
                d.ProcessGainResource(RT_STUFF, 6);
            },
            true },
        { "score gains", R"(<If type="IF_PLAYER_GET_SCORE" amount="10"/>)",
            [](Depot& d) { d.ProcessGainResource(RT_MONEY, 60); }, false },
        { "time falls below", R"(<If type="IF_GAME_TIME_FALL_BELOW" time="10"/>)",
            [&](Depot& d) { d.ProcessTimeFall(low_time); }, true },
        { "hammer ready", R"(<If type="IF_GAME_BONUS_READY" id="10"/>)",
            [](Depot& d) { d.ProcessBonusReady(RT_BONUS_FIRST); }, true },
        { "two bonuses ready", R"(<If type="IF_PLAYER_GET_READY_BONUSES" amount="2"/>)",
            [](Depot& d) { d.ProcessBonusReady(RT_BONUS_FIRST); }, false },
        { "two levels completed", R"(<If type="IF_PLAYER_COMPLETE_LEVELS" amount="2"/>)",
            [](Depot& d) {
                // Default statistics are enough, as this rule only counts finished levels.
                d.ProcessFinishLevel(LevelPlayStatistics());
                d.ProcessFinishLevel(LevelPlayStatistics());
            },
            true },
        { "quick levels, one slow between",
            R"(<If type="IF_PLAYER_COMPLETE_LEVELS_IN_TIME" amount="2" time="60"/>)",
            [&](Depot& d) {
                // The counter goes 1, 0, 1: the slow level breaks the run, so two quick levels in
                // total are not enough.
                d.ProcessFinishLevel(quick);
                d.ProcessFinishLevel(slow);
                d.ProcessFinishLevel(quick);
            },
            false },
        { "no time alert", R"(<If type="IF_PLAYER_COMPLETE_LEVELS_WITHOUT_TIME_ALERT" amount="1"/>)",
            [](Depot& d) { d.ProcessFinishLevel(LevelPlayStatistics()); }, true },
        { "shop entered", R"(<If type="IF_GAME_SHOP_ENTER"/>)", [](Depot& d) { d.ProcessEnterShop(); },
            true },
        { "plan puzzle never", R"(<If type="IF_GAME_CONSTRUCTION_PUZZLE_ENTER"/>)",
            [](Depot& d) { d.ProcessEnterConstructionPuzzle(); }, false },
        { "two plans", R"(<If type="IF_PLAYER_SOLVE_PLAN" amount="2"/>)",
            [](Depot& d) {
                d.ProcessSolvePlan("a");
                d.ProcessSolvePlan("b");
            },
            true },
        { "the tower built", R"(<If type="IF_PLAYER_BUILT_CONSTRUCTION" id="tower"/>)",
            [](Depot& d) {
                // The rule names the tower, so the house must leave it waiting.
                d.ProcessBuiltConstruction("house");
                d.ProcessBuiltConstruction("tower");
            },
            true },
        { "two built in a row", R"(<If type="IF_PLAYER_MAKE_BUILT_SERIE" amount="2"/>)",
            [](Depot& d) {
                // A level start between two purchases breaks the run, so each purchase counts as a
                // first one.
                d.ProcessBuiltConstruction("house");
                d.ProcessStartLevel(LevelPlayStatistics());
                d.ProcessBuiltConstruction("tower");
            },
            false },
        { "an upgrade", R"(<If type="IF_PLAYER_UPGRADE_CONSTRUCTION" amount="1"/>)",
            [](Depot& d) { d.ProcessUpgradeConstruction("house", 2); }, true },
        { "an episode", R"(<If type="IF_PLAYER_COMPLETE_EPISODES" amount="1"/>)",
            [](Depot& d) { d.ProcessFinishEpisode(); }, true },
        { "a game button", R"(<If type="IF_PLAYER_CLICK_GAME_BUTTON" id="ID_OTHER" amount="0"/>)",
            [](Depot& d) { d.ProcessClickGameButton(); }, true },
        { "more games twice", R"(<If type="IF_PLAYER_CLICK_GAME_BUTTON" id="ID_MORE_GAMES" amount="2"/>)",
            [](Depot& d) {
                // The call carries no button id, so the rule counts calls and fires on the second.
                d.ProcessClickGameButton();
                d.ProcessClickGameButton();
            },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading the rule again for each row starts its counter at zero; no row inherits progress
        // from the one before.
        Depot& depot = LoadRule(c.condition);
        // The trophy belongs to the player and survives the load. Without this, the first row that
        // fires would make Fired true for all rows after it.
        user()._trophies.clear();
        c.steps(depot);
        EXPECT_EQ(Fired(), c.fires);
        // The trophy shows that the action ran, and this that the rule is marked done; the two
        // must agree.
        EXPECT_EQ(depot.GetEvents()[0].is_acquired, c.fires);
    }
}

TEST_F(UserEvents, RulesRunInTheirModeAndLevelRangeOnly)
{
    // Both ends of the range are included: with 3 to 5, levels 3 and 5 fire while 2 and 6 do not.
    // A zero leaves that side open. The last row is inside the range but in another mode, so only
    // the mode can stop it.
    const struct {
        const char* attributes;
        int mode;
        std::uint32_t level;
        bool fires;
    } cases[] = {
        { R"(from_level="3" to_level="5")", GM_ADVENTURE, 2, false },
        { R"(from_level="3" to_level="5")", GM_ADVENTURE, 3, true },
        { R"(from_level="3" to_level="5")", GM_ADVENTURE, 5, true },
        { R"(from_level="3" to_level="5")", GM_ADVENTURE, 6, false },
        { R"(from_level="0" to_level="5")", GM_ADVENTURE, 1, true },
        { R"(from_level="3" to_level="0")", GM_ADVENTURE, 9, true },
        { R"(from_level="3" to_level="5")", GM_NONE, 4, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes + std::string(" at ") + std::to_string(c.level));
        // Built by hand because LoadRule sets mode "any", which would hide the mode check.
        Depot& depot = Load(std::string(R"(<UserEvent id="R" mode="adventure" available_by_default="true" )")
            + c.attributes + R"(><If type="IF_GAME_SHOP_ENTER"/></UserEvent>)");
        // Mode and level are set in each row, since the player keeps them from the row before.
        user().SetGameMode(c.mode, BD_NONE);
        user()._adv_level = c.level;
        depot.ProcessEnterShop();
        EXPECT_EQ(depot.GetEvents()[0].is_acquired, c.fires);
    }
}

TEST_F(UserEvents, SeriesAndTimesCountPlayerMoves)
{
    // Three player moves in a row need a match of four or more. The counter goes 1, 0, 1, stays 1
    // through the cascade, then goes 2 and 3, so only the last move fires the rule.
    Depot& series = LoadRule(R"(<If type="IF_PLAYER_MAKE_MATCH_SERIES" amount="3" length="4"/>)");
    series.ProcessMakeMove(Move(1, 4));
    series.ProcessMakeMove(Move(1, 3));
    EXPECT_EQ(series.GetEvents()[0].if_counter, 0) << "a move without one resets";
    series.ProcessMakeMove(Move(1, 4));
    series.ProcessMakeMove(Move(3, 3));
    series.ProcessMakeMove(Move(1, 5));
    EXPECT_FALSE(Fired()) << "a cascade in between changes nothing";
    series.ProcessMakeMove(Move(1, 4));
    EXPECT_TRUE(Fired());

    // The series rule has just awarded this trophy; it must go before the second rule is judged by
    // it.
    user()._trophies.clear();
    Depot& in_time = LoadRule(R"(<If type="IF_PLAYER_MAKE_MATCH_IN_TIME" amount="3" time="10" length="3"/>)");
    // The matches at 1, 5 and 12 span 11, over the limit of 10, so the rule does not fire and the
    // oldest time is dropped.
    for (const float t : { 1.0f, 5.0f, 12.0f })
        in_time.ProcessMakeMove(Move(1, 3, 0, t));
    EXPECT_EQ(in_time.GetEvents()[0].if_times, (std::vector<float> { 5.0f, 12.0f }));
    EXPECT_FALSE(Fired());
    // Together with the times kept, the span is now 13 - 5 = 8, so three matches fit in the limit.
    in_time.ProcessMakeMove(Move(1, 3, 0, 13.0f));
    EXPECT_TRUE(Fired());
}

TEST_F(UserEvents, SessionTimeIsCheckedWhenTimePasses)
{
    // The amount is in minutes and the clock in milliseconds: 5 * 60 * 1000 = 300000. The first
    // check comes one second too early, the second exactly on the limit.
    Depot& depot = LoadRule(R"(<If type="IF_PLAYER_SESSION_TIME" amount="5"/>)");
    quarn::app_time::set(1000);
    // Restarted after the clock is set, so the session begins at 1000 and not at whatever the
    // clock held before.
    user()._session_timer.restart();
    quarn::app_time::set(1000 + 299000);
    depot.ProcessTimePass();
    EXPECT_FALSE(Fired());
    quarn::app_time::set(1000 + 300000);
    depot.ProcessTimePass();
    EXPECT_TRUE(Fired());
    // The clock is global and would otherwise keep its value for the tests that follow.
    quarn::app_time::set(0);
}

TEST_F(UserEvents, HintsWaitInTheFirstFreeSlotAndAreAnnounced)
{
    // Only H1 is available from the file; H2 and H3 wait until they are started by name, which
    // lets the test choose when each one takes a slot.
    Depot& depot = Load(R"(
        <UserEvent id="H1" mode="any" available_by_default="true"><If type="IF_GAME_SHOP_ENTER"/>
          <Then type="THEN_SHOW_HINT" id="HINT_CITY" page="1" scene="Shop" delay="0.5" offset="2 3"/></UserEvent>
        <UserEvent id="H2" mode="any"><If type="IF_GAME_SHOP_ENTER"/>
          <Then type="THEN_SHOW_TUTORIAL" id="HINT_ARROW" page="4" scene="Game"/></UserEvent>
        <UserEvent id="H3" mode="any"><If type="IF_GAME_SHOP_ENTER"/>
          <Then type="THEN_SHOW_HINT" id="HINT_INFO"/></UserEvent>)");
    depot.ProcessEnterShop();
    ASSERT_EQ(depot.GetHintSlotCount(), 1u);
    const UserEventHintData& hint = depot.GetHintToShow(0);
    EXPECT_EQ(hint.kind, UEHK_HINT);
    EXPECT_EQ(hint.dialog_type, HINT_CITY);
    EXPECT_EQ(hint.page, 1);
    EXPECT_FLOAT_EQ(hint.delay, 0.5f);
    EXPECT_FLOAT_EQ(hint.offset.y, 3.0f);
    // The hint keeps its way back to its source: the rule's id, the index of the action and the
    // condition. Renouncing a hint has to find its rule again.
    EXPECT_EQ(hint.event_id, "H1");
    EXPECT_EQ(hint.then_index, 0);
    EXPECT_EQ(hint.if_data->type, IF_GAME_SHOP_ENTER);
    ASSERT_EQ(events.events.size(), 1u);
    // Event 100 announces the hint, and its value is the slot number.
    EXPECT_EQ(events.events[0].id, 100);
    EXPECT_EQ(events.events[0].value.as_int(), 0);

    // Runs the rule without its condition and although it is not available. Slot 0 is taken, so
    // the tutorial goes to slot 1.
    depot.CheatStartEvent("H2");
    EXPECT_EQ(depot.GetHintToShow(1).kind, UEHK_TUTORIAL);
    // Emptying a slot does not remove it, so the number of the tutorial's slot stays valid.
    depot.ClearHintToShow(0);
    EXPECT_EQ(depot.GetHintToShow(0).kind, UEHK_EMPTY);
    EXPECT_EQ(depot.GetHintToShow(9).page, -1) << "an absent slot answers the empty hint";
    depot.CheatStartEvent("H3");
    EXPECT_EQ(depot.GetHintToShow(0).event_id, "H3") << "the first free slot";
    // Takes a slot number, not a rule id. The rule is put back to waiting while the slot keeps its
    // content, so the same tutorial can later appear twice.
    depot.RenounceHint(1);
    EXPECT_FALSE(depot.FindEvent("H2")->is_acquired) << "a renounced tutorial waits again";
    EXPECT_TRUE(depot.FindEvent("H2")->then_data[0].is_active);
    EXPECT_EQ(depot.GetHintToShow(1).event_id, "H2") << "the slot itself stays";
    // An acquired rule ignores even a direct start, so no third slot appears.
    depot.CheatStartEvent("H1");
    EXPECT_EQ(depot.GetHintSlotCount(), 2u) << "H1 is done and never runs again";
    // H2 now fires from an ordinary shop entry, although the file did not make it available. H1
    // and H3 are already done.
    depot.ProcessEnterShop();
    ASSERT_EQ(depot.GetHintSlotCount(), 3u) << "both slots hold hints: a new one";
    EXPECT_EQ(depot.GetHintToShow(2).event_id, "H2");
}

TEST_F(UserEvents, SkippingTheTutorialEmptiesTutorialsOnly)
{
    // The three rules cover the cases of a skip: a tutorial beside unused action places, tutorials
    // in all five places, and one already waiting in a slot next to a plain hint.
    Depot& depot = Load(R"(
        <UserEvent id="ONE" mode="any" available_by_default="true"><If type="IF_GAME_SHOP_ENTER"/>
          <Then type="THEN_SHOW_TUTORIAL" id="HINT_ARROW"/></UserEvent>
        <UserEvent id="FIVE" mode="any"><If type="IF_GAME_SHOP_ENTER"/>
          <Then type="THEN_SHOW_TUTORIAL" id="HINT_ARROW"/><Then type="THEN_SHOW_TUTORIAL" id="HINT_ARROW"/>
          <Then type="THEN_SHOW_TUTORIAL" id="HINT_ARROW"/><Then type="THEN_SHOW_TUTORIAL" id="HINT_ARROW"/>
          <Then type="THEN_SHOW_TUTORIAL" id="HINT_ARROW"/></UserEvent>
        <UserEvent id="QUEUED" mode="any"><If type="IF_GAME_SHOP_ENTER"/>
          <Then type="THEN_SHOW_TUTORIAL" id="HINT_ARROW"/><Then type="THEN_SHOW_HINT" id="HINT_INFO"/></UserEvent>)");
    // Has to run before the skip, so that its tutorial and its hint are already in slots 0 and 1.
    depot.CheatStartEvent("QUEUED");
    depot.SkipTutorial();
    // The skip finishes a rule only if no action is left pending. ONE has a single tutorial, and
    // its four unused places still count as pending.
    EXPECT_FALSE(depot.FindEvent("ONE")->is_acquired) << "four empty slots stay pending";
    EXPECT_TRUE(depot.FindEvent("FIVE")->is_acquired) << "five tutorials: done at once";
    ASSERT_EQ(depot.GetHintSlotCount(), 2u);
    EXPECT_EQ(depot.GetHintToShow(0).kind, UEHK_EMPTY) << "a queued tutorial becomes an empty hint";
    // The plain hint keeps slot 1 and its content; the skip touches tutorials only.
    EXPECT_EQ(depot.GetHintToShow(1).kind, UEHK_HINT);
    depot.ProcessEnterShop();
    EXPECT_TRUE(depot.FindEvent("ONE")->is_acquired) << "firing later only makes it done";
    // The count stays at 2: the skipped tutorial was not queued when its rule fired.
    EXPECT_EQ(depot.GetHintSlotCount(), 2u);
}

TEST_F(UserEvents, ActionsChangeThePlayerTheChipsTheCityAndTheRules)
{
    // Stands in for the city view and records the last upgrade it was asked to show, so the test
    // can tell which buildings reached it.
    struct City final : ICityDepot {
        void UpgradeConstruction(const std::string& id, std::uint32_t upgrade, bool animate) override
        {
            // The mark at the end shows animation, so the plain "house:2" expected below also
            // proves that the upgrade was requested without it.
            shown = id + ":" + std::to_string(upgrade) + (animate ? "!" : "");
        }
        // The same highest upgrade for each building, above the levels 2 and 1 that the rules ask
        // for.
        std::uint32_t GetLastUpgrade(const std::string&) const override { return 3; }
        std::string shown;
    } city;
    // The depot only borrows this local object. The pointer is cleared at the end of the test, and
    // the checks between are EXPECTs, which do not leave the function early.
    data::SetCity(&city);
    // The upgrade action works only on bought buildings: the house is prepared here, the tower is
    // left out on purpose.
    user()._city.constructions["house"].bought = true;
    // The actions are split over two rules because one rule holds only five.
    Depot& depot = Load(R"(
        <UserEvent id="ALL" mode="any" available_by_default="true"><If type="IF_GAME_SHOP_ENTER"/>
          <Then type="THEN_PLAYER_ADD_RESOURCE" id="1" amount="40"/>
          <Then type="THEN_PLAYER_ADD_RESOURCE_PER_LEVEL" id="3" amount="5"/>
          <Then type="THEN_GAME_CHANGE_CHIP_WEIGHT" id="1" amount="9"/>
          <Then type="THEN_CITY_UPGRADE_BUILDING" id="house" upgrade="2"/>
          <Then type="THEN_GAME_MODE_AVAILABLE" id="tourney"/></UserEvent>
        <UserEvent id="MORE" mode="any" available_by_default="true"><If type="IF_GAME_SHOP_ENTER"/>
          <Then type="THEN_CITY_UPGRADE_BUILDING" id="tower" upgrade="1"/>
          <Then type="THEN_GAME_MODE_AVAILABLE" id="blitz"/>
          <Then type="THEN_USER_EVENT_AVAILABLE" id="A, B C,,NONE"/>
          <Then type="THEN_PLAYER_ADD_TROPHY" id="GOLD"/>
          <Then type="THEN_PLAYER_ADD_GAME_CENTER_TROPHY" id="gc.gold"/></UserEvent>
        <UserEvent id="A" mode="any"><If type="IF_GAME_SHOP_ENTER"/></UserEvent>
        <UserEvent id="B" mode="any"><If type="IF_GAME_SHOP_ENTER"/></UserEvent>
        <UserEvent id="C" mode="any"><If type="IF_GAME_SHOP_ENTER"/></UserEvent>)");
    // Read before the rules run, so the check does not depend on the player's starting money.
    const int money = user().GetResource(RT_MONEY);
    depot.ProcessEnterShop();
    EXPECT_EQ(user().GetResource(RT_MONEY), money + 40);
    // The per-level gift goes to the prize resources and not to the ordinary ones.
    EXPECT_EQ(user()._adv_prize_resources[RT_FOOD], 5);
    // The chip's credit was 5 in the chips file; the action replaces it with 9 and does not add to
    // it.
    EXPECT_EQ(data::game::chips->GetResourceCredit(1).amount, 9);
    EXPECT_EQ(user()._city.constructions["house"].upgrade, 2u);
    EXPECT_EQ(city.shown, "house:2");
    // Uses count because operator[] would insert the tower and spoil the check.
    EXPECT_EQ(user()._city.constructions.count("tower"), 0u) << "not bought: nothing";
    EXPECT_TRUE(user()._trn_is_enabled);
    EXPECT_TRUE(user()._blz_is_enabled);
    // The id list is split at commas and at spaces. The empty entry between two commas and the
    // unknown id NONE are passed over without stopping the rest.
    for (const char* id : { "A", "B", "C" })
        EXPECT_TRUE(depot.FindEvent(id)->is_available) << id;
    EXPECT_TRUE(user().HasTrophy("GOLD"));
    // This works because the trophy action stands before the game-centre action in the rule; the
    // rule also pairs the two ids.
    EXPECT_EQ(user()._game_center_trophies, std::vector<std::string> { "gc.gold" })
        << "the trophy is held when the game-centre list is rebuilt";
    depot.ProcessEnterShop();
    EXPECT_TRUE(depot.FindEvent("A")->is_acquired) << "made available, then run";
    data::SetCity(nullptr);
}

TEST_F(UserEvents, LostLivesAreTakenBackForTheRulesAfter)
{
    // Both rules see the same finished level, so their order in the file decides which of them
    // meets the loss.
    Depot& depot = Load(R"(
        <UserEvent id="FIRST" mode="any" available_by_default="true">
          <If type="IF_PLAYER_COMPLETE_LEVELS_WITHOUT_LIFE_LOSS" amount="2"/></UserEvent>
        <UserEvent id="SECOND" mode="any" available_by_default="true">
          <If type="IF_PLAYER_COMPLETE_LEVELS_WITHOUT_LIFE_LOSS" amount="1"/></UserEvent>)");
    LevelPlayStatistics lost;
    lost.n_lives_loss = 2;
    depot.ProcessFinishLevel(lost);
    EXPECT_EQ(lost.n_lives_loss, 2) << "the caller's statistics stay";
    // The first rule needs two levels and stays unfinished at 1, while the second needs only one.
    EXPECT_EQ(depot.FindEvent("FIRST")->if_counter, 1);
    EXPECT_TRUE(depot.FindEvent("SECOND")->is_acquired) << "the second sees no loss";
}

TEST_F(UserEvents, AnAdventureStartResetsByLifespan)
{
    // Three rules differ only in lifespan and need five plans, so one plan leaves each at 1 and
    // the reset shows the difference. DONE has to be started by name, as the file does not make it
    // available.
    Depot& depot = Load(R"(
        <UserEvent id="GAME" lifespan="game" available_by_default="true"><If type="IF_PLAYER_SOLVE_PLAN" amount="5"/></UserEvent>
        <UserEvent id="PROFILE" lifespan="profile" available_by_default="true"><If type="IF_PLAYER_SOLVE_PLAN" amount="5"/></UserEvent>
        <UserEvent id="ETERNITY" lifespan="eternity" available_by_default="true"><If type="IF_PLAYER_SOLVE_PLAN" amount="5"/></UserEvent>
        <UserEvent id="DONE" lifespan="game"><If type="IF_GAME_SHOP_ENTER"/>
          <Then type="THEN_SHOW_HINT" id="HINT_INFO"/></UserEvent>)");
    depot.ProcessSolvePlan("a");
    depot.CheatStartEvent("DONE");
    std::vector<UserEventStateData> snapshot;
    // Only rules with the game lifespan are taken, in file order: GAME at index 0 and DONE at
    // index 1.
    depot.CreateShapshot(GM_ADVENTURE, snapshot);
    ASSERT_EQ(snapshot.size(), 2u) << "the game events of the mode";
    EXPECT_EQ(snapshot[0].if_counter, 1);
    EXPECT_TRUE(snapshot[1].is_acquired);

    // Both game and profile rules lose their progress; only the eternity rule keeps its count.
    depot.ResetGameMode(GM_ADVENTURE);
    EXPECT_EQ(depot.FindEvent("GAME")->if_counter, 0);
    EXPECT_FALSE(depot.FindEvent("DONE")->is_acquired) << "game events go back to their loaded state";
    EXPECT_EQ(depot.FindEvent("PROFILE")->if_counter, 0);
    EXPECT_EQ(depot.FindEvent("ETERNITY")->if_counter, 1);
    // The reset also empties the slot of the hint DONE had queued, but keeps the slot itself.
    EXPECT_EQ(depot.GetHintToShow(0).kind, UEHK_EMPTY);
    EXPECT_EQ(depot.GetHintSlotCount(), 1u);

    // A snapshot restores the state without looking at the flags again.
    depot.MakeAvailable("DONE", false);
    // The copy is edited so that it differs from the depot, where DONE was just made unavailable.
    // Finding it available afterwards can only come from the snapshot.
    snapshot[1].is_acquired = false;
    snapshot[1].is_available = true;
    depot.ApplyShapshot(snapshot);
    EXPECT_EQ(depot.FindEvent("GAME")->if_counter, 1);
    EXPECT_TRUE(depot.FindEvent("DONE")->is_available);
    // The flag says whether a category is worth testing. It is still down because applying a
    // snapshot changes rules without raising flags, so the shop entry below passes DONE by.
    EXPECT_FALSE(depot.IsProcessable(Depot::pt_enter_shop));
    depot.ProcessEnterShop();
    EXPECT_FALSE(depot.FindEvent("DONE")->is_acquired) << "not tested before a flag is raised";
    // Needed after a snapshot is applied: it brings the flags in line with the restored rules, and
    // the same shop entry then fires DONE.
    depot.ResetEventsProcessablity();
    depot.ProcessEnterShop();
    EXPECT_TRUE(depot.FindEvent("DONE")->is_acquired);
}

TEST_F(UserEvents, AMissingRulesFileGivesNoRules)
{
    // Called directly, since Load would write a file. The depot is still created, so callers find
    // an object with no rules and not a null pointer.
    data::CreateUserEvents();
    Depot& depot = *data::user_events;
    EXPECT_TRUE(depot.GetEvents().empty());
    // Goes through all categories, because a raised flag would mean testing rules that do not
    // exist.
    for (int category = 0; category < Depot::k_type_count; ++category)
        EXPECT_FALSE(depot.IsProcessable(category));
    // These calls have no expectation of their own; they only have to return when there are no
    // rules.
    depot.ProcessEnterShop();
    depot.ProcessTimePass();
}

} // namespace
} // namespace quarn::test
