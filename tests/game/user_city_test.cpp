/*
 * Checks how the player's city, adventure progress, level media and trophies change together. A
 * fixture loads a small epochs file and a small chips file, creates the global user and starts an
 * adventure. Each test then sets level counters directly on that user, calls one of its methods
 * and reads back the fields that should have moved. Buying a construction and advancing an epoch
 * both write to one media history, and the level in play picks the entry shown. Restarting the
 * adventure goes back to the state recorded when the epoch last advanced, so what a test does
 * before or after that call decides what survives.
 */
#include "game_rig.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

// Two epochs of four constructions and a game-complete list of one; the mill
// unlocks chip 7, which credits stuff. The hammer's chip is dealt from the start,
// the bomb's is not.
const char* const k_epochs = R"(<Epochs>
    <Epoch title="first" background="2" music="first_music">
      <Construction id="mill" background="3" music="mill_music"><Ball type="7"/></Construction>
      <Construction id="well"><Ball type="99"/></Construction>
      <Construction id="hut"/><Construction id="field"/>
    </Epoch>
    <Epoch title="second" background="4" music="second_music">
      <Construction id="tower" background="5" music="tower_music"/>
      <Construction id="gate"/><Construction id="wall"/><Construction id="inn"/>
    </Epoch>
    <GameComplete><Construction id="palace"/></GameComplete>
  </Epochs>)";

// gtest builds a new fixture for each test, so a level, purchase or trophy set by one test is not
// the starting point of the next.
class PlayerCity : public ::testing::Test {
protected:
    // The order matters: the files are registered before the calls that read them, and
    // StartAdventure comes after the epochs and the chips because it takes the first epoch's media
    // and the resources of the dealt chips.
    PlayerCity()
    {
        rig.files.AddFile("epochs.xml", k_epochs);
        // Chip 7 and bonus 22 are not marked available, so resources 2 and 11 start unavailable,
        // while bonus 21 gives resource 10 from the start.
        rig.files.AddFile("balls.xml", R"(<Balls><Ball type="1" available="true"/>
            <Ball type="7"><ResCredit type="2" amount="5"/></Ball>
            <BonusBall type="21" available="true"><ResCredit type="10" amount="10"/></BonusBall>
            <BonusBall type="22"><ResCredit type="11" amount="10"/></BonusBall></Balls>)");
        // The adventure has ten levels and the extras run from 21 to 25, which is five; the extras
        // test relies on this ratio of two to one.
        data::game::CreateCommonData(GameRig::Node(R"(<Common n_total_levels="30" finish_adventure_level="10"
            start_extras_level="21" finish_extras_level="25"/>)",
            "Common"));
        data::shop::CreateEpochsData("epochs.xml");
        data::CreateUser();
        data::game::CreateChipsData("balls.xml");
        user().StartAdventure();
        user().SetGameMode(GM_ADVENTURE, 0);
    }

    CUser& user() { return *data::user; }

    // Keeps the stored order, so a comparison with the result checks where an entry was inserted
    // as well as that it exists.
    std::vector<std::uint32_t> Levels() const
    {
        std::vector<std::uint32_t> levels;
        for (const CUser::MediaHistory& media : data::user->_media_history)
            levels.push_back(media.level);
        return levels;
    }

    // Members are built in this order before the constructor body runs, so the log may already
    // hold events from the setup; tests that compare events clear it first.
    GameRig rig;
    EventLog events;
};

TEST_F(PlayerCity, AStartedAdventureTakesTheFirstEpochsMedia)
{
    ASSERT_EQ(user()._media_history.size(), 1u);
    EXPECT_EQ(user().GetBackground(GM_ADVENTURE), 2u);
    EXPECT_EQ(user().GetMusic(GM_NONE), "first_music");
    EXPECT_FALSE(user().IsBuiltAllEpochs());
}

TEST_F(PlayerCity, TheAdventureStartsWithTheResourcesOfTheChipsItDeals)
{
    // The hammer's charge has a slot from the first level on, in the adventure
    // and in the modes that follow its first-available levels.
    EXPECT_TRUE(user().IsResourceAvailable(RT_BONUS_FIRST));
    // The second argument is a level: the resource counts as available at level 1 already.
    EXPECT_TRUE(user().WasResourceAvailable(RT_BONUS_FIRST, 1));
    // This is resource 11, credited only by bonus 22, which is not dealt.
    EXPECT_FALSE(user().IsResourceAvailable(RT_BONUS_FIRST + 1));
    EXPECT_FALSE(user().IsResourceAvailable(RT_STUFF));
    // Money needs no chip: none in the table credits it.
    EXPECT_TRUE(user().IsResourceAvailable(RT_MONEY));
    // A restart from the epoch's start keeps it.
    user()._adv_resource_avails[RT_BONUS_FIRST] = false;
    // The flag was cleared by hand just before, so finding it set afterwards proves that the
    // restart restores it.
    user().RestartAdventure();
    EXPECT_TRUE(user().IsResourceAvailable(RT_BONUS_FIRST));
}

TEST_F(PlayerCity, BuyingAConstruction)
{
    // Researching a plan and buying the construction are separate states; the first must not imply
    // the second.
    EXPECT_FALSE(user().IsConstructionPlanReseached("mill"));
    user().MarkConstructionPlanReseached("mill");
    EXPECT_TRUE(user().IsConstructionPlanReseached("mill"));
    EXPECT_FALSE(user().IsConstructionBought("mill"));

    // With level 4 in play, the purchase writes its media for level 4 + 1 = 5, while the chip and
    // its resource count from level 4 itself.
    user()._adv_level = 4;
    user()._adv_n_completed_levels = 3;
    user().MarkConstructionBought("mill");
    EXPECT_TRUE(user().IsConstructionBought("mill"));
    EXPECT_EQ(user().GetConstructionBoughtCount(), 1);
    // The next level gets the construction's media.
    EXPECT_EQ(Levels(), (std::vector<std::uint32_t> { 1, 5 }));
    // The new entry takes effect only once the level reaches 5.
    user()._adv_level = 5;
    EXPECT_EQ(user().GetBackground(GM_ADVENTURE), 3u);
    EXPECT_EQ(user().GetMusic(GM_ADVENTURE), "mill_music");
    // Its chip and the chip's resource become available.
    EXPECT_TRUE(data::game::chips->GetChipDescEx(7)->adv_is_avail);
    EXPECT_EQ(data::game::chips->GetChipDescEx(7)->bt_avail_at_level, 4u);
    EXPECT_TRUE(user().IsResourceAvailable(RT_STUFF));
    EXPECT_TRUE(user().WasResourceAvailable(RT_STUFF, 4));
    EXPECT_FALSE(user().WasResourceAvailable(RT_STUFF, 3));

    // A construction whose chip the table lacks makes nothing available.
    user().MarkConstructionBought("well");
    // The well names chip 99, which is not in the chips file, so the purchase has to go through
    // without a chip to unlock.
    EXPECT_FALSE(user().IsResourceAvailable(RT_FOOD));

    user().SetConstructionUpgrade("mill", 2);
    EXPECT_EQ(user()._city.constructions["mill"].upgrade, 2u);
}

TEST_F(PlayerCity, TheOtherRulesVariantCountsEveryPlanAsResearched)
{
    // With this value at 1, even an id that no epoch lists passes as researched.
    rig.SetValue("vlm1", 1);
    EXPECT_TRUE(user().IsConstructionPlanReseached("anything"));
}

TEST_F(PlayerCity, EpochsAdvanceUntilAllAreBuilt)
{
    // The new epoch's media starts on the level after the one in play, 6 + 1 = 7.
    user()._adv_level = 6;
    user().AdvanceEpoch();
    EXPECT_EQ(user()._i_epoch, 1u);
    EXPECT_EQ(user()._adv_start_epoch_level, 1) << "the snapshot is taken first";
    EXPECT_EQ(Levels(), (std::vector<std::uint32_t> { 1, 7 }));
    EXPECT_EQ(user()._media_history.back().music, "second_music");

    // The last epoch: the snapshot, the index past the end, no media.
    user()._adv_n_completed_levels = 8;
    user().AdvanceEpoch();
    EXPECT_EQ(user()._i_epoch, 2u);
    EXPECT_EQ(user()._adv_start_epoch_finished_levels, 8);
    EXPECT_EQ(Levels(), (std::vector<std::uint32_t> { 1, 7 }));
    EXPECT_TRUE(user().IsBuiltAllEpochs());
    // Nothing was bought in this test, so completion does not depend on purchases.
    EXPECT_TRUE(user().IsCityCompleted());
    // A further advance must leave the index at 2, the number of epochs, and not run on past it.
    user().AdvanceEpoch();
    EXPECT_EQ(user()._i_epoch, 2u);
}

TEST_F(PlayerCity, RestartingTheAdventureGoesBackToTheEpochsStart)
{
    // Everything up to AdvanceEpoch belongs to the recorded start of the second epoch and must
    // survive the restart; everything after it must be undone.
    user()._adv_n_completed_levels = 3;
    user().IncreaseResource(RT_MONEY, 500);
    user().IncreasePrizeResource(RT_MONEY, 30);
    user().AcquireTrophy("early", { 10, 1000 });
    user().MarkConstructionBought("mill");
    user().AdvanceEpoch();
    // Taken after the advance, since the tower bought at level 9 has media of its own and moves
    // this value on.
    const std::uint32_t media_level = user()._media_level;

    user()._adv_level = 9;
    user()._adv_n_completed_levels = 8;
    user().IncreaseResource(RT_MONEY, 700);
    user().IncreaseResource(RT_LIVES, -2);
    user().IncreasePrizeResource(RT_MONEY, 40);
    user().AcquireTrophy("late", { 20, 2000 });
    user().MarkConstructionBought("tower");
    // Drops the events of the trophies and purchases above, so that the final check sees only what
    // the restart raises.
    events.events.clear();

    user().RestartAdventure();
    // The level follows from the three completed levels, 3 + 1 = 4; the level field itself was
    // never set before the advance.
    EXPECT_EQ(user()._adv_level, 4u);
    EXPECT_EQ(user()._adv_n_completed_levels, 3u);
    // The 700 earned after the advance is gone: 1200 goes back to 500.
    EXPECT_EQ(user().GetResource(RT_MONEY), 500);
    EXPECT_EQ(user().GetResource(RT_LIVES), 3);
    EXPECT_EQ(user()._adv_prize_resources[RT_MONEY], 30) << "the prizes won before the epoch's start";
    EXPECT_TRUE(user().HasTrophy("early"));
    EXPECT_FALSE(user().HasTrophy("late"));
    EXPECT_TRUE(user().IsConstructionBought("mill"));
    EXPECT_FALSE(user().IsConstructionBought("tower"));
    EXPECT_EQ(user()._media_level, media_level);
    EXPECT_EQ(events.Ids(), (std::vector<int> { 103 }));
}

TEST_F(PlayerCity, MediaHistoryKeepsOneEntryPerChange)
{
    user()._media_history = { { 1, 10, "m1" } };
    user()._media_level = 1;
    // The steps build on each other, and the last column is the history expected after each. Level
    // 3 is below 8 and adds nothing, yet it becomes the level set last; that is why level 4 is
    // accepted next and lands between 1 and 5.
    const struct {
        std::uint32_t level;
        std::uint32_t background;
        const char* music;
        std::vector<std::uint32_t> levels;
    } steps[] = {
        { 5, 20, "m2", { 1, 5 } }, { 6, 20, "m2", { 1, 5 } }, // the same media again adds nothing
        { 8, k_none, "", { 1, 5 } }, // -1 and no music copy the last entry
        { 8, 30, "", { 1, 5, 8 } }, { 8, 40, "m4", { 1, 5, 8 } }, // the same level takes the new media
        { 3, 50, "m5", { 1, 5, 8 } }, // below the level set last: kept as it is
        { 4, 60, "m6", { 1, 4, 5, 8 } }, // from the level set last, later entries stay after it
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.level);
        user().SetBackgroundAndMusic(step.level, step.background, step.music);
        EXPECT_EQ(Levels(), step.levels);
        EXPECT_EQ(user()._media_level, step.level);
    }
    // Index 1 is the entry inserted for level 4. The last entry is level 8, where background 40
    // replaced 30.
    EXPECT_EQ(user()._media_history[1].background, 60u);
    EXPECT_EQ(user()._media_history.back().background, 40u);
    // Level 2 has no entry of its own and takes the nearest one below it, that of level 1.
    user()._adv_level = 2;
    EXPECT_EQ(user().GetMusic(GM_ADVENTURE), "m1");
    user()._adv_level = 0;
    EXPECT_EQ(user().GetMusic(GM_ADVENTURE), "m1") << "below every entry: the first";
}

TEST_F(PlayerCity, ExtrasWalkTheAdventuresMedia)
{
    // Ten adventure levels, five extras levels: extras level L shows adventure level min(10, 10 (L - 1) / 5 +
    // 1).
    user()._media_history = { { 1, 1, "a" }, { 3, 3, "b" }, { 9, 9, "c" }, { 10, 10, "d" } };
    user().StartExtras();
    // Extras level 2 gives 10 * 1 / 5 + 1 = 3 and level 5 gives 10 * 4 / 5 + 1 = 9, so the entry
    // at 10 is not reached. Each background equals its level, which makes a wrong mapping easy to
    // read.
    const struct {
        std::uint32_t extras_level;
        std::uint32_t background;
    } cases[] = { { 1, 1 }, { 2, 3 }, { 5, 9 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extras_level);
        // Counted from 1 within the extras, not from the overall level 21.
        user()._ext_level = c.extras_level;
        EXPECT_EQ(user().GetBackground(GM_EXTRAS), c.background);
    }
}

TEST_F(PlayerCity, RenewingMediaDrawsFromTheBackgroundsAndTheHistory)
{
    // Without backgrounds or history it must not draw from an empty range.
    user()._media_history.clear();
    // There is nothing to compare here; the loop passes if the calls return.
    for (int i = 0; i < 20; ++i)
        user().RenewBackgroundAndMusic();

    // Four backgrounds allow the values 0 to 3, hence the upper bound checked below.
    data::game::common->_background_count = 4;
    user()._media_history = { { 1, 0, "a" }, { 2, 1, "b" } };
    user()._media_level = 2;
    user()._adv_level = 2;
    // The draw may repeat the current background, so one unchanged result proves nothing; over 40
    // draws at least one must differ from the starting 1.
    bool changed = false;
    for (int i = 0; i < 40; ++i) {
        user().RenewBackgroundAndMusic();
        EXPECT_LT(user().GetBackground(GM_ADVENTURE), 4u);
        const std::string music = user().GetMusic(GM_ADVENTURE);
        EXPECT_TRUE(music == "a" || music == "b");
        changed = changed || user().GetBackground(GM_ADVENTURE) != 1u;
    }
    EXPECT_TRUE(changed);
}

TEST_F(PlayerCity, TrophiesAndTheBestCity)
{
    events.events.clear();
    user().AcquireTrophy("first", { 10, 100 });
    user().AcquireTrophy("first", { 99, 999 });
    EXPECT_EQ(user()._trophies.at("first").points, 10) << "the first record stays";
    // The second call raises its event too, although it leaves the stored record alone.
    ASSERT_EQ(events.Ids(), (std::vector<int> { 101, 101 }));
    EXPECT_EQ(events.events[1].value.as_string(), "first");

    // No rule pairs a trophy with a game-centre achievement, so the list rebuilds empty.
    user().AcquireGameCenterTrophy("gc_first", { 1, 1 });
    EXPECT_TRUE(user()._game_center_trophies.empty());

    user().MarkConstructionBought("mill");
    user().SetConstructionUpgrade("mill", 1);
    user().CompleteAdventure();
    EXPECT_TRUE(user().IsBestConstructionBought("mill"));
    // Changing the best city must not reach the current one: they end at upgrades 3 and 1, so they
    // are separate copies.
    user().SetBestConstructionUpgrade("mill", 3);
    EXPECT_EQ(user()._best_city.constructions.at("mill").upgrade, 3u);
    EXPECT_EQ(user()._city.constructions.at("mill").upgrade, 1u);

    // A smaller city does not replace the best one.
    user().StartAdventure();
    // The best city holds the mill at upgrade 3; completing with a well that has no upgrade must
    // not displace it.
    user().MarkConstructionBought("well");
    user().CompleteAdventure();
    EXPECT_EQ(user()._best_city.constructions.count("well"), 0u);
}

TEST_F(PlayerCity, ExtrasNeedTheGameCompleteConstructions)
{
    EXPECT_FALSE(user().MayBuildExtrasInCity()) << "an empty city";
    user().MarkConstructionBought("mill");
    EXPECT_FALSE(user().MayBuildExtrasInCity());
    // The palace is the only entry of the game-complete list. Buying it is enough even though most
    // epoch constructions are still missing, and upgrading it ends the permission.
    user().MarkConstructionBought("palace");
    EXPECT_TRUE(user().MayBuildExtrasInCity());
    user().SetConstructionUpgrade("palace", 1);
    EXPECT_FALSE(user().MayBuildExtrasInCity());
    // No adventure was completed here, so the best city has not received the palace.
    EXPECT_FALSE(user().MayBuildExtrasInBestCity());
}

} // namespace
} // namespace quarn::test
