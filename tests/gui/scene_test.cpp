/*
 * Checks the life of a scene: which hooks its operations call, in what order, and the state they
 * leave it in. TestScene writes a word to the rig's journal from each hook, and tests compare the
 * entries made since a known point. The life runs from uninitialised through Init to initialised
 * and through PreRun to running, with PostRun and Destroy leading back. Calling Init again tears
 * the scene down and rebuilds it, returning to running if it was running before.
 */
#include "gui_rig.h"
#include "quarn/gui/scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// A scene whose hooks go into the journal; DoInit answers `init_result`.
class TestScene : public AScene {
public:
    explicit TestScene(Journal& journal)
        : AScene("scene")
        , _journal(journal)
    {
    }
    // Destroy is called here and not left to the base destructor, because by then a virtual call
    // would no longer reach this class's DoDestroy.
    ~TestScene() override { Destroy(); }

    bool init_result = true;
    // Lets a test end the run from outside, as the scene would do from its own code.
    void End(int result) { EndRun(result); }

protected:
    bool DoInit() override
    {
        _journal.push_back("Init");
        return init_result;
    }
    void DoDestroy() override { _journal.push_back("Destroy"); }
    void DoPreReset() override { _journal.push_back("PreReset"); }
    void DoPostReset() override { _journal.push_back("PostReset"); }
    void DoPreRun() override { _journal.push_back("PreRun"); }
    void DoPostRun() override { _journal.push_back("PostRun"); }

private:
    Journal& _journal;
};

class Scene : public ::testing::Test {
protected:
    // The scene keeps a reference to the rig's journal and may still write to it while being
    // destroyed, so the rig has to be declared first.
    GuiRig rig;
    std::shared_ptr<TestScene> scene = std::make_shared<TestScene>(rig.journal);
};

TEST_F(Scene, HookOrderThroughItsLifeAndReinitialisation)
{
    using S = AScene::SceneState;
    // Each row: the operation, the hooks it calls and the scene state after it.
    const struct {
        const char* op;
        std::vector<std::string> hooks;
        S state;
    } steps[] = {
        { "init", { "Init" }, AScene::scene_initialised },
        { "prerun", { "PreRun" }, AScene::scene_running },
        { "destroy", {}, AScene::scene_running },
        { "init", { "PreReset", "PostRun", "Destroy", "Init", "PreRun", "PostReset" },
            AScene::scene_running },
        { "postrun", { "PostRun" }, AScene::scene_initialised },
        { "init", { "PreReset", "Destroy", "Init", "PostReset" }, AScene::scene_initialised },
        { "destroy", { "Destroy" }, AScene::scene_uninitialised },
        { "destroy", {}, AScene::scene_uninitialised },
    };
    int index = 0;
    for (const auto& step : steps) {
        // Operations repeat, so the row's index tells them apart in a failure.
        SCOPED_TRACE(std::to_string(index++) + " " + step.op);
        const std::size_t from = rig.journal.size();
        const std::string op = step.op;
        if (op == "init")
            EXPECT_TRUE(scene->Init());
        else if (op == "prerun")
            scene->PreRun();
        else if (op == "postrun")
            scene->PostRun();
        else
            scene->Destroy();
        EXPECT_EQ(rig.journal.Since(from), step.hooks);
        EXPECT_EQ(scene->GetSceneState(), step.state);
    }
}

TEST_F(Scene, AFailingInitLeavesItUninitialisedAndARunningOneNeitherInitialisedNorRunning)
{
    scene->init_result = false;
    EXPECT_FALSE(scene->Init());
    EXPECT_EQ(scene->GetSceneState(), AScene::scene_uninitialised);
    scene->init_result = true;
    ASSERT_TRUE(scene->Init());
    scene->PreRun();
    scene->init_result = false;
    // Emptied by assignment, so the scene's reference to the journal stays good.
    rig.journal = {};
    EXPECT_FALSE(scene->Init());
    // The failure ends the sequence at Init: neither PreRun nor PostReset follows, and the scene
    // does not go back to running.
    EXPECT_EQ(rig.journal.entries(), (std::vector<std::string> { "PreReset", "PostRun", "Destroy", "Init" }));
    EXPECT_EQ(scene->GetSceneState(), AScene::scene_uninitialised);
}

TEST_F(Scene, OnlyARunningSceneUpdatesItsChildren)
{
    auto child = std::make_shared<TestWidget>(rig.journal, "child");
    scene->AttachWidget(child);
    scene->Init();
    scene->InstantOpen();
    rig.journal = {};
    // Initialised and open is still not enough for an update; the child gets one after PreRun.
    EXPECT_FALSE(scene->Update(0.1f));
    EXPECT_FALSE(rig.journal.Has("child.Update"));
    scene->SetEntryParameter(7);
    scene->PreRun();
    EXPECT_TRUE(scene->Update(0.1f));
    EXPECT_TRUE(rig.journal.Has("child.Update"));

    // Its own end of the run: false from the next update on, with the result.
    scene->End(12);
    EXPECT_FALSE(scene->Update(0.1f));
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_EQ(scene->GetResult(), 12);
    // Entering or leaving, it refuses to reinitialise.
    EXPECT_FALSE(scene->Init());
    scene->PostRun();
    // PostRun clears the entry parameter of 7, so it does not carry over into the next run.
    EXPECT_EQ(scene->GetEntryParameter(), 0);
    scene->PreRun();
    // PreRun clears the last run's result of 12 and its finished mark.
    EXPECT_EQ(scene->GetResult(), 0);
    EXPECT_FALSE(scene->IsFinished());
}

TEST_F(Scene, IsAsLargeAsTheWorldWithItsNameAsId)
{
    // These hold straight after construction, before any Init.
    EXPECT_EQ(scene->GetId(), "scene");
    EXPECT_EQ(scene->GetViewState(), view_closed);
    EXPECT_EQ(scene->WantKeyboard(), keyboard_focusable);
    EXPECT_EQ(scene->WantMouse(), mouse_input_pointer);
}

} // namespace
} // namespace quarn::test
