// The scene state record: crossings requested, stepped, chained and ended.
#include "quarn/core/frame_due.h"
#include "velmora/widgets/scene_state_ex.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A scene whose crossings say what they did and do what the test asks.
class CrossingScene {
public:
    // The record takes state_cross as a template argument: it is the state the scene shows while a
    // crossing is under way.
    enum StateType : int { state_idle = 0, state_cross = 1, state_main = 2, state_play = 3 };
    using Record = CSceneStateEx<CrossingScene, StateType, state_cross>;

    // Each call first notes the step it was entered with, then takes one way on: wait, chain,
    // finish or move to the next step. A repeat may be asked for besides any of these but the
    // wait.
    void First()
    {
        calls.push_back("first:" + std::to_string(state.GetCrossStep()));
        if (waiting)
            return;
        // Asked for before the step moves on, so the repeated call already sees the next step.
        // With repeat_first at 2, one ProcessCross gives steps 0, 1 and 2.
        if (repeat_first-- > 0)
            state.RepeatCross();
        if (chain) {
            // The running crossing has to end first, because a request made during a crossing is
            // ignored and Second would never run.
            state.EndCross();
            state.RequestCross(&CrossingScene::Second);
        } else if (finish_at >= 0 && state.GetCrossStep() >= finish_at) {
            state.SetState(state_play);
        } else {
            state.SetCrossStep(state.GetCrossStep() + 1);
        }
    }
    void Second()
    {
        calls.push_back("second:" + std::to_string(state.GetCrossStep()));
        state.SetState(state_main);
    }

    Record state { this };
    std::vector<std::string> calls;
    int repeat_first = 0;
    bool chain = false;
    // Negative means the crossing never finishes by itself; otherwise it is the first step at
    // which First sets state_play.
    int finish_at = -1;
    bool waiting = false; // on something else: the crossing stays where it is
};

TEST(SceneStateEx, ACrossingRunsOncePerFrameUntilItSetsTheNextState)
{
    CrossingScene scene;
    scene.state.SetState(CrossingScene::state_main);
    scene.finish_at = 2;
    scene.state.RequestCross(&CrossingScene::First);
    EXPECT_EQ(scene.state.GetState(), CrossingScene::state_cross);
    EXPECT_EQ(scene.state.GetSavedState(), CrossingScene::state_main);
    // Two frames more than needed: steps 0, 1 and 2 take three, and the remaining two must add no
    // call once the state has been set.
    for (int frame = 0; frame < 5; ++frame)
        scene.state.ProcessCross();
    EXPECT_EQ(scene.calls, (std::vector<std::string> { "first:0", "first:1", "first:2" }));
    EXPECT_EQ(scene.state.GetState(), CrossingScene::state_play);
    EXPECT_EQ(scene.state.GetCrossStep(), 0);
}

TEST(SceneStateEx, ARequestWhileCrossingIsIgnored)
{
    CrossingScene scene;
    scene.state.RequestCross(&CrossingScene::First);
    scene.state.ProcessCross();
    scene.state.RequestCross(&CrossingScene::Second);
    scene.state.ProcessCross();
    // The ignored request neither replaces First nor resets its step, which goes on from 0 to 1.
    EXPECT_EQ(scene.calls, (std::vector<std::string> { "first:0", "first:1" }));
}

TEST(SceneStateEx, AChainedCrossingRunsInTheSameFrame)
{
    CrossingScene scene;
    scene.chain = true;
    scene.state.RequestCross(&CrossingScene::First);
    scene.state.ProcessCross();
    // One ProcessCross runs both methods, and the second starts again at step 0.
    EXPECT_EQ(scene.calls, (std::vector<std::string> { "first:0", "second:0" }));
    EXPECT_EQ(scene.state.GetState(), CrossingScene::state_main);
}

TEST(SceneStateEx, RepeatCallsTheCrossingAgainAtOnce)
{
    CrossingScene scene;
    scene.repeat_first = 2;
    scene.state.RequestCross(&CrossingScene::First);
    scene.state.ProcessCross();
    EXPECT_EQ(scene.calls, (std::vector<std::string> { "first:0", "first:1", "first:2" }));
    scene.state.ProcessCross();
    // The two repeats are used up, so this frame adds just one call to the three before it.
    EXPECT_EQ(scene.calls.size(), 4u) << "without a repeat, once per frame";
}

TEST(SceneStateEx, StepsAndEndsOutsideACrossingChangeNothing)
{
    CrossingScene scene;
    scene.state.SetState(CrossingScene::state_main);
    // With no crossing under way the step is not stored, so it still reads 0 below rather than 5.
    scene.state.SetCrossStep(5);
    scene.state.EndCross();
    scene.state.ProcessCross();
    EXPECT_EQ(scene.state.GetCrossStep(), 0);
    EXPECT_EQ(scene.state.GetState(), CrossingScene::state_main);
    EXPECT_TRUE(scene.calls.empty());
}

TEST(SceneStateEx, EndCrossReturnsToTheStateTheCrossingStartedFrom)
{
    CrossingScene scene;
    scene.state.SetState(CrossingScene::state_play);
    scene.state.RequestCross(&CrossingScene::First);
    scene.state.ProcessCross();
    // Ended from outside the crossing's own method, after one call has moved the step to 1. The
    // state goes back to state_play, the step to 0, and the next frame calls nothing.
    scene.state.EndCross();
    EXPECT_EQ(scene.state.GetState(), CrossingScene::state_play);
    EXPECT_EQ(scene.state.GetCrossStep(), 0);
    scene.state.ProcessCross();
    EXPECT_EQ(scene.calls.size(), 1u);
}

// The scene acts on a new state, crossing or step on the next frame, whatever
// the picture shows meanwhile: each asks the resting frame loop for that frame.
// A crossing that waits asks for nothing of its own.
TEST(SceneStateEx, EveryChangeAsksForTheNextFrameAndAWaitForNothing)
{
    constexpr std::uint32_t none = quarn::frame_due::k_none;
    const struct {
        const char* name;
        bool waiting;
        int finish_at;
        bool chain;
        // Zero means the next frame is wanted at once; none means that nothing was asked for.
        std::uint32_t due; // asked for by the second frame's crossing
    } cases[] = {
        { "a step moved on", false, -1, false, 0 },
        { "ended into the next state", false, 1, false, 0 },
        { "chained into another crossing", false, -1, true, 0 },
        { "waiting", true, -1, false, none },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CrossingScene scene;
        scene.state.SetState(CrossingScene::state_main);
        scene.state.RequestCross(&CrossingScene::First);
        EXPECT_EQ(quarn::frame_due::take(), 0u) << "a crossing requested";
        scene.state.SetCrossStep(1);
        // Taking also clears what was asked, so this discards the requests made during setup and
        // the check below sees only what ProcessCross asks for.
        quarn::frame_due::take();
        scene.waiting = c.waiting;
        // The step was set to 1 above, so a finish_at of 1 ends the crossing on its very next
        // call.
        scene.finish_at = c.finish_at;
        scene.chain = c.chain;
        scene.state.ProcessCross();
        EXPECT_EQ(quarn::frame_due::take(), c.due);
    }
    CrossingScene scene;
    scene.state.SetState(CrossingScene::state_main);
    // Clears the request made by the first, real change of state, so that only the repeated one is
    // measured.
    quarn::frame_due::take();
    scene.state.SetState(CrossingScene::state_main);
    EXPECT_EQ(quarn::frame_due::take(), none) << "the state it already was";
}

} // namespace
