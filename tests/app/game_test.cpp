// The game object's scene registry, its switch table and the user-event timing.
#include "quarn/core/app_time.h"
#include "quarn/gui/scene.h"
#include "velmora/app/game.h"
#include "velmora/app/user_event_timer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using State = CGame::StateType;

// A scene that writes its run's hooks into a shared list.
class RecordingScene : public quarn::AScene {
public:
    RecordingScene(const std::string& name, std::vector<std::string>& journal)
        : AScene(name)
        , _journal(journal)
    {
    }
    // Destroy is called here, in the most derived class, because once a base destructor is running
    // the virtual calls no longer reach this class's overrides.
    ~RecordingScene() override { Destroy(); }
    // Lets a test end the run with a chosen result. The scene keeps running the show until the
    // next game.Update, which looks the result up in the switch table.
    void Finish(std::int32_t result) { EndRun(result); }

protected:
    bool DoInit() override
    {
        _journal.push_back(GetId() + ".init");
        return true;
    }
    void DoDestroy() override { }
    void DoPreRun() override
    {
        // The parameter is read inside the hook, so an entry such as "menu.prerun:1" also proves
        // that the entry number was set before DoPreRun ran.
        _journal.push_back(GetId() + ".prerun:" + std::to_string(GetEntryParameter()));
    }
    void DoPostRun() override { _journal.push_back(GetId() + ".postrun"); }

private:
    // Held by reference, so the journal has to outlive the scenes that write to it.
    std::vector<std::string>& _journal;
};

// Each row maps a current state, a result and the state before it to a next state and an entry
// number. The previous state decides only for the city: result 1 or 2 leads back to where the city
// was entered from. For the other states it is just a plausible sample.
TEST(GameSwitchTable, EveryRowLeadsToItsStateAndEntry)
{
    const struct {
        State current;
        std::int32_t result;
        State previous;
        State next;
        // The number handed to the next scene as its entry parameter. It tells apart ways into one
        // state: the city gets 1 from the menu's result 3 or from the shop, 2 from the game and 3
        // from the menu's result 4.
        std::int32_t entry;
    } rows[] = {
        { CGame::state_splash, 0, CGame::state_none, CGame::state_menu, 1 },
        { CGame::state_menu, 1, CGame::state_splash, CGame::state_game, 0 },
        { CGame::state_menu, 2, CGame::state_game, CGame::state_shop, 0 },
        { CGame::state_menu, 3, CGame::state_shop, CGame::state_city, 1 },
        { CGame::state_menu, 4, CGame::state_city, CGame::state_city, 3 },
        { CGame::state_city, 1, CGame::state_game, CGame::state_game, 0 },
        { CGame::state_city, 1, CGame::state_shop, CGame::state_shop, 3 },
        { CGame::state_city, 1, CGame::state_menu, CGame::state_menu, 3 },
        { CGame::state_city, 2, CGame::state_game, CGame::state_game, 0 },
        { CGame::state_city, 2, CGame::state_shop, CGame::state_shop, 3 },
        { CGame::state_city, 2, CGame::state_menu, CGame::state_menu, 4 },
        { CGame::state_shop, 1, CGame::state_menu, CGame::state_city, 1 },
        { CGame::state_shop, 2, CGame::state_city, CGame::state_menu, 1 },
        { CGame::state_shop, 3, CGame::state_game, CGame::state_game, 0 },
        { CGame::state_game, 1, CGame::state_menu, CGame::state_city, 2 },
        { CGame::state_game, 2, CGame::state_shop, CGame::state_menu, 1 },
        { CGame::state_game, 3, CGame::state_city, CGame::state_menu, 2 },
        { CGame::state_game, 4, CGame::state_menu, CGame::state_shop, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.current) + " result " + std::to_string(row.result) + " from "
            + std::to_string(row.previous));
        CGame::Switch next;
        // An assertion that stops the whole test, because the fields of next mean nothing when the
        // lookup fails.
        ASSERT_TRUE(CGame::ChooseNextState(row.current, row.result, row.previous, next));
        EXPECT_EQ(next.state, row.next);
        EXPECT_EQ(next.entry, row.entry);
    }
}

// A false return is how a run ends: Update passes it on when, for example, the menu finishes with
// 0. For the city a valid result is not enough, since results 1 and 2 also need the menu, shop or
// game as the previous state.
TEST(GameSwitchTable, UnlistedCombinationsEndTheRun)
{
    const struct {
        State current;
        std::int32_t result;
        State previous;
    } rows[] = {
        { CGame::state_splash, 1, CGame::state_none }, // a splash that failed
        { CGame::state_menu, 0, CGame::state_splash }, // the menu's own exit
        { CGame::state_menu, 5, CGame::state_splash },
        { CGame::state_city, 0, CGame::state_menu },
        { CGame::state_city, 3, CGame::state_menu },
        { CGame::state_city, 1, CGame::state_splash }, // entered from nowhere it can return to
        { CGame::state_city, 2, CGame::state_none },
        { CGame::state_shop, 0, CGame::state_menu },
        { CGame::state_shop, 4, CGame::state_menu },
        { CGame::state_game, 0, CGame::state_menu },
        { CGame::state_game, 5, CGame::state_menu },
        { CGame::state_game, -1, CGame::state_menu },
        { CGame::state_none, 0, CGame::state_none },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.current) + " result " + std::to_string(row.result));
        CGame::Switch next;
        // Only the return value is checked here; what next holds after a failed lookup is no part
        // of the rule.
        EXPECT_FALSE(CGame::ChooseNextState(row.current, row.result, row.previous, next));
    }
}

class GameStates : public ::testing::Test {
protected:
    // Hands the scene back so that a test can finish it, or still inspect it after the game has
    // replaced it.
    std::shared_ptr<RecordingScene> Register(State state, const std::string& name)
    {
        auto scene = std::make_shared<RecordingScene>(name, journal);
        // Registration initialises the scene, so ".init" enters the journal here and not at the
        // first switch. Tests that look only at switching clear the journal afterwards.
        game.RegisterState(state, scene);
        return scene;
    }

    // Declared before game on purpose of lifetime: members are destroyed in reverse order, so the
    // game releases its scenes while the journal they refer to still exists. Keep this order.
    std::vector<std::string> journal;
    CGame game;
};

TEST_F(GameStates, SwitchingRunsTheOldScenesEndAndTheNewScenesStart)
{
    Register(CGame::state_menu, "menu");
    Register(CGame::state_shop, "shop");
    journal.clear();
    ASSERT_TRUE(game.SwitchToState(CGame::state_menu, 1));
    ASSERT_TRUE(game.SwitchToState(CGame::state_shop, 3));
    // The old scene's end comes before the new scene's start. The shop has no ".postrun" because
    // it is still running.
    EXPECT_EQ(journal, (std::vector<std::string> { "menu.prerun:1", "menu.postrun", "shop.prerun:3" }));
    EXPECT_EQ(game.GetState(), CGame::state_shop);
    EXPECT_EQ(game.GetPrevState(), CGame::state_menu);
}

TEST_F(GameStates, SwitchingToTheCurrentStateDoesNothing)
{
    Register(CGame::state_menu, "menu");
    ASSERT_TRUE(game.SwitchToState(CGame::state_menu, 1));
    journal.clear();
    // The entry number 2 differs from the running 1, so a restart would show up as
    // "menu.prerun:2". The early return also leaves the previous state at none.
    EXPECT_TRUE(game.SwitchToState(CGame::state_menu, 2));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(game.GetPrevState(), CGame::state_none);
}

TEST_F(GameStates, AFailedSwitchKeepsTheSceneButRemembersThePreviousState)
{
    Register(CGame::state_menu, "menu");
    ASSERT_TRUE(game.SwitchToState(CGame::state_menu, 1));
    journal.clear();
    // The city was never registered. The switch fails without touching the running menu, yet the
    // previous state has already been overwritten with the current one, so both getters report the
    // menu.
    EXPECT_FALSE(game.SwitchToState(CGame::state_city, 1));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(game.GetState(), CGame::state_menu);
    EXPECT_EQ(game.GetPrevState(), CGame::state_menu);
    EXPECT_NE(game.GetCurrentScene(), nullptr);
}

// A null scene is treated differently from a state that was never registered: the switch still
// fails, but the running scene is given up and the state falls to none.
TEST_F(GameStates, AStateRegisteredWithoutASceneCannotBeEntered)
{
    Register(CGame::state_menu, "menu");
    game.RegisterState(CGame::state_game, nullptr);
    ASSERT_TRUE(game.SwitchToState(CGame::state_menu, 1));
    EXPECT_FALSE(game.SwitchToState(CGame::state_game, 0));
    EXPECT_EQ(game.GetState(), CGame::state_none);
    // Without a current scene the run ends.
    EXPECT_FALSE(game.Update(0.016f));
}

TEST_F(GameStates, RegisteringAStateAgainReplacesTheOldSceneCleanly)
{
    auto first = Register(CGame::state_menu, "first");
    // Entry 4 is used so that the journal can show the same number being carried over to the
    // replacement scene.
    ASSERT_TRUE(game.SwitchToState(CGame::state_menu, 4));
    journal.clear();
    auto second = Register(CGame::state_menu, "second");
    EXPECT_EQ(game.GetRegisteredScene(CGame::state_menu), second);
    EXPECT_EQ(game.GetCurrentScene(), second);
    // The old scene left its run and closed; the new one took the run over.
    EXPECT_EQ(journal, (std::vector<std::string> { "first.postrun", "second.init", "second.prerun:4" }));
    // The handle from Register keeps the replaced scene alive for these checks. It is closed and
    // back in its initialised state, so replacing a scene does not destroy it while someone else
    // holds it.
    EXPECT_TRUE(first->IsClosed());
    EXPECT_EQ(first->GetSceneState(), quarn::AScene::scene_initialised);
    EXPECT_TRUE(second->IsOpen());
}

TEST_F(GameStates, AnEndedSceneLeadsWhereTheTableSays)
{
    auto menu = Register(CGame::state_menu, "menu");
    auto city = Register(CGame::state_city, "city");
    Register(CGame::state_game, "game");
    ASSERT_TRUE(game.SwitchToState(CGame::state_menu, 1));
    // Finish alone switches nothing; the Update that follows finds the row for the menu with
    // result 3, which gives the city with entry 1.
    menu->Finish(3);
    EXPECT_TRUE(game.Update(0.016f));
    EXPECT_EQ(game.GetState(), CGame::state_city);
    EXPECT_EQ(city->GetEntryParameter(), 1);
    // Back from the city to where it was entered from.
    city->Finish(2);
    // The previous state is the menu, so the city's result 2 leads there with entry 4. Had the
    // game been the previous state, the entry would be 0.
    EXPECT_TRUE(game.Update(0.016f));
    EXPECT_EQ(game.GetState(), CGame::state_menu);
    EXPECT_EQ(menu->GetEntryParameter(), 4);
    // The menu's own exit ends the run.
    menu->Finish(0);
    // The menu has no row for result 0, so the lookup fails and Update reports the end of the run.
    EXPECT_FALSE(game.Update(0.016f));
}

TEST_F(GameStates, TheStageCountIsTwentyOneAndLaterStagesDoNothing)
{
    EXPECT_EQ(game.GetInitStageCount(), 21u);
    // Stage 21 is the first number past the end when 21 stages count from zero; 1000 lies far
    // beyond it. Neither may register a scene.
    game.Init(21);
    game.Init(1000);
    EXPECT_EQ(game.GetRegisteredScene(CGame::state_menu), nullptr);
}

// The loop's clock, set by the test.
class AppClock : public ::testing::Test {
protected:
    void SetUp() override { quarn::app_time::set(1000); }
    // The clock is shared by the whole process, so it is put back to zero for the tests that
    // follow.
    void TearDown() override { quarn::app_time::set(0); }
    // The first pair of brackets makes a clock object and the second reads it; the step is added
    // to that reading.
    static void Advance(std::uint32_t ms) { quarn::app_time::set(quarn::app_time()() + ms); }
};

// The period is 10000 ms. The clock reads 21000 at Start, so the first tick that may return true
// is at 31000 and not one millisecond earlier.
TEST_F(AppClock, UserEventRulesRunOncePerPeriodAfterStartUpAndOnlyWhereWanted)
{
    CUserEventTimer timer;
    EXPECT_FALSE(timer.Tick(true)) << "stopped until start-up ends";
    // Time spent before Start is not credited, or the timer would fire at once when started.
    Advance(20000);
    EXPECT_FALSE(timer.Tick(true));

    timer.Start(CGame::k_user_events_period_ms);
    Advance(9999);
    EXPECT_FALSE(timer.Tick(true));
    Advance(1);
    EXPECT_TRUE(timer.Tick(true));
    EXPECT_FALSE(timer.Tick(true)) << "at most once per period";
    // Where no rules run, the period still restarts.
    Advance(25000);
    // At 56000 the period is long over, but the caller wants no rules, so the tick returns false
    // and still starts a new period. The next true comes at 66000; the missed periods are not made
    // up.
    EXPECT_FALSE(timer.Tick(false));
    Advance(9999);
    EXPECT_FALSE(timer.Tick(true));
    Advance(1);
    EXPECT_TRUE(timer.Tick(true));
}

// The city is the exception among the states a player moves between: it runs no user events, like
// the splash and the empty state.
TEST(GameUserEvents, RunInTheMenuShopAndGameOnly)
{
    const struct {
        State state;
        bool runs;
    } cases[] = { { CGame::state_none, false }, { CGame::state_splash, false }, { CGame::state_menu, true },
        { CGame::state_city, false }, { CGame::state_shop, true }, { CGame::state_game, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(CGame::RunsUserEvents(c.state), c.runs);
    }
}

} // namespace
