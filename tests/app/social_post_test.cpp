// A hint's trophy posted to the social network: which states confirm it, how
// long it is waited for, the reward credited once, and when code 4 is no post.
#include "quarn/registry/engine.h"
#include "quarn/systems/values.h"
#include "scripted_social_wall.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/social_post.h"
#include "velmora/scenes/common/social_wall.h"
#include "xml_dialog_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarn::test::ScriptedWall;

// A trophy whose post the shipped rewards file describes.
const char* const k_trophy = "TROPHY_COMBO_MASTER";

// Gives each test an engine with the settings, player and chips stages loaded and the user in
// adventure mode, since posting reads the trophy's reward from game data and credits it to the
// user.
class SocialPost : public quarn::test::AppEngine {
protected:
    // The engine comes first because SetVlm1 needs its value registry. The value is put at 0
    // before the stages load, so each test starts from the same rules.
    void SetUp() override
    {
        AppEngine::SetUp();
        SetVlm1(0);
        InitGameSettingsStage();
        InitPlayerStage();
        InitChipsStage();
        data::user->SetGameMode(GM_ADVENTURE, 0);
    }
    // Reverse of SetUp: the stages go while the engine they were built on is still up.
    void TearDown() override
    {
        DestroyGameDataStages();
        AppEngine::TearDown();
    }
    // Overwrites the value if it exists and creates it otherwise, so a test can call this
    // repeatedly.
    static void SetVlm1(int value)
    {
        if (quarn::CGameValue* found = quarn::engine::values->Find("vlm1"))
            found->_value = quarn::core::param(value);
        else
            quarn::engine::values->Create("vlm1", quarn::core::param(value));
    }
};

TEST_F(SocialPost, OnlyAConfirmedPostCountsAndTheOthersEndWithinTheWait)
{
    // Each Update polls the wall once and takes the next scripted state; the last state repeats
    // when the script runs out. The wait is 30 seconds of summed dt: 30 polls of 1.0 or 3 polls of
    // 10.0 end in a refusal. At 14.9 two polls reach 29.8, and the third still confirms although
    // its dt passes 30, because a final state counts before the time limit.
    const struct {
        const char* name;
        std::vector<int> states;
        float dt;
        CSocialPost::Outcome outcome;
        std::size_t polls; // until the outcome
    } cases[] = {
        { "posted", { 5 }, 0.1f, CSocialPost::post_confirmed, 1 },
        { "logging in, then the dialog, then posted", { 0, 2, 3, 3, 5 }, 0.1f, CSocialPost::post_confirmed,
            5 },
        { "login failed", { 0, 1 }, 0.1f, CSocialPost::post_refused, 2 },
        { "failed or cancelled", { 3, 4 }, 0.1f, CSocialPost::post_refused, 2 },
        { "an unknown state", { 6 }, 0.1f, CSocialPost::post_refused, 1 },
        { "a negative state", { -1 }, 0.1f, CSocialPost::post_refused, 1 },
        { "never answering", { 0 }, 1.0f, CSocialPost::post_refused, 30 },
        { "stuck logged in", { 2 }, 1.0f, CSocialPost::post_refused, 30 },
        { "the dialog left open", { 3 }, 10.0f, CSocialPost::post_refused, 3 },
        { "posted just within the wait", { 3, 3, 5 }, 14.9f, CSocialPost::post_confirmed, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedWall wall;
        wall.states = c.states;
        CSocialPost post(&wall);
        ASSERT_TRUE(post.Start(k_trophy));
        // Start itself sends the one post, before any Update. The check must stop the test on
        // failure because the next line reads the first entry.
        ASSERT_EQ(wall.posted.size(), 1u);
        EXPECT_FALSE(wall.posted[0].empty());
        CSocialPost::Outcome outcome = CSocialPost::post_waiting;
        // The cap on polls ends the loop if the post never settles, so the test fails on the
        // outcome instead of hanging.
        while (outcome == CSocialPost::post_waiting && wall.polls < 1000)
            outcome = post.Update(c.dt);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(wall.polls, c.polls);
        // The outcome stays; the network is not asked again.
        EXPECT_EQ(post.Update(c.dt), c.outcome);
        EXPECT_EQ(wall.polls, c.polls);
    }
}

TEST_F(SocialPost, TheRewardIsCreditedOnceWhenThePostIsConfirmed)
{
    ScriptedWall wall;
    // The first poll finds the dialog still open and the second finds the post made, so the reward
    // can be checked on both sides of the confirmation.
    wall.states = { 3, 5 };
    CSocialPost post(&wall);
    ASSERT_TRUE(post.Start(k_trophy));
    post.Update(0.1f);
    EXPECT_EQ(post.GetRewardType(), RT_NONE) << "nothing before the confirmation";
    ASSERT_EQ(post.Update(0.1f), CSocialPost::post_confirmed);
    const ResourceType type = post.GetRewardType();
    // Stops here on RT_NONE, since the type is used below to look up the user's balance.
    ASSERT_NE(type, RT_NONE);
    ASSERT_GT(post.GetRewardAmount(), 0u);
    // Read after the confirming Update, so it is the balance that the five extra frames, and later
    // the refused post, must leave unchanged.
    const int credited = data::user->GetResource(type);
    for (int frame = 0; frame < 5; ++frame)
        post.Update(0.1f);
    EXPECT_EQ(data::user->GetResource(type), credited) << "once only";

    // A refused post credits nothing.
    ScriptedWall refusing;
    refusing.states = { 4 };
    CSocialPost refused(&refusing);
    ASSERT_TRUE(refused.Start(k_trophy));
    EXPECT_EQ(refused.Update(0.1f), CSocialPost::post_refused);
    EXPECT_EQ(refused.GetRewardType(), RT_NONE);
    EXPECT_EQ(data::user->GetResource(type), credited);
}

TEST_F(SocialPost, CodeFourIsAPostOnlyWithoutTheRulesVariantAndForATrophyWithAPost)
{
    // Code 4 stays 4 only with vlm1 at 0 and an owner that has a post; otherwise it acts as 2.
    // Codes 2 and 3 pass through unchanged. Whether Start posts depends on the owner and vlm1, not
    // on the code, so the row with code 2 posts as well.
    const struct {
        int code;
        const char* owner;
        int vlm1;
        int acts_as;
        bool posts;
    } cases[] = {
        { 4, k_trophy, 0, 4, true },
        { 4, k_trophy, 1, 2, false },
        { 4, "HINT_TIME_RUNS_OUT", 0, 2, false },
        { 2, k_trophy, 0, 2, true },
        { 3, k_trophy, 1, 3, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.owner + " vlm1 " + std::to_string(c.vlm1));
        SetVlm1(c.vlm1);
        EXPECT_EQ(CSocialPost::HintCode(c.code, c.owner), c.acts_as);
        ScriptedWall wall;
        CSocialPost post(&wall);
        EXPECT_EQ(post.Start(c.owner), c.posts);
        // When Start returns false, nothing has reached the wall.
        EXPECT_EQ(wall.posted.size(), c.posts ? 1u : 0u);
    }
}

TEST_F(SocialPost, TheShippedNetworkRefusesAtItsLogin)
{
    // Built without a wall, the post uses the default network. Start still succeeds there, and the
    // refusal comes only with the first Update.
    CSocialPost post;
    ASSERT_TRUE(post.Start(k_trophy));
    EXPECT_EQ(post.Update(0.1f), CSocialPost::post_refused);
}

} // namespace
