/*
 * Runs the start-up stages that fill the global data tables and checks what each leaves behind.
 * Settings, player and chips stages create tables from XML files or from defaults, the profile
 * stages load and save user data, and DestroyGameDataStages drops everything. Since the tables are
 * global, a test that makes them has to drop them or rely on its rig, or the next one starts with
 * leftovers. The last test plays two runs in a row, with the saved files as the only link between
 * them.
 */
#include "game_rig.h"
#include "save_rig.h"
#include "velmora/app/game_profile_stage.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/depots/game_data_views.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_profiles.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

// Whether every table of the first three stages exists.
std::vector<bool> Tables()
{
    // The callers compare this with ten equal values, so the order of the entries is free but
    // their number is not: adding a table here means changing the 10 in the test below.
    return { data::game::common.avail(), data::game::adventure.avail(), data::game::blitz.avail(),
        data::game::tourney.avail(), data::game::chips_view.avail(), data::game::tiles_view.avail(),
        data::game::locks_view.avail(), data::game::freezes_view.avail(), data::user.avail(),
        data::game::chips.avail() };
}

// Three states are checked in turn: no table before the stages, all ten after them, none after the
// end. Destroying a second time must be harmless, so shutdown code may run again without tracking
// whether it already did.
TEST(GameDataStages, StagesMakeTheTablesAndTheEndDropsThemTwiceHarmlessly)
{
    GameRig rig;
    const std::vector<bool> none(10, false);
    // This holds only if whatever ran earlier in the process cleaned up the global tables.
    EXPECT_EQ(Tables(), none);

    // Without any file every table exists with its defaults.
    InitGameSettingsStage();
    InitPlayerStage();
    InitChipsStage();
    EXPECT_EQ(Tables(), std::vector<bool>(10, true));
    // These are the defaults that apply when no settings file is found. The following test
    // replaces three of them, for instance 100 levels by 40 and 10 results by 5.
    EXPECT_EQ(data::game::common->_total_levels, 100);
    EXPECT_EQ(data::game::adventure->_score_per_life, 10000);
    EXPECT_TRUE(data::game::blitz->_cups.empty());
    EXPECT_EQ(data::game::tourney->_results_per_level, 10u);
    EXPECT_TRUE(data::game::chips->_chips.empty());
    EXPECT_EQ(data::game::chips->_puzzle_chip.type, k_none);
    EXPECT_TRUE(data::game::chips_view->_objects.empty());

    DestroyGameDataStages();
    EXPECT_EQ(Tables(), none);
    DestroyGameDataStages();
    EXPECT_EQ(Tables(), none);
}

// The files must be added before the stages run, as the stages read them while creating the
// tables. One settings file feeds four tables, each from its own child node, whereas the views and
// the chips have files of their own.
TEST(GameDataStages, SettingsReachTheirTables)
{
    GameRig rig;
    rig.files.AddFile("settings/scenes/game/game_settings.xml", R"(<GameSettings>
        <Common n_total_levels="40"/><Adventure><Lives score_per_life="500"/></Adventure>
        <Blitz><Cups><Cup id="one" n_wins="1" start_level="2"/></Cups></Blitz>
        <Tourney><AutoHiscores results_per_level="5"/></Tourney></GameSettings>)");
    rig.files.AddFile("settings/scenes/game/field_locks.xml",
        R"(<Locks><Lock type="1"><State name="DEFAULT"/></Lock></Locks>)");
    rig.files.AddFile("settings/scenes/game/game_balls.xml",
        R"(<Balls><BonusBall type="21"><ResCredit type="10" amount="5"/><ResRange max_amount="40"/></BonusBall></Balls>)");
    InitGameSettingsStage();
    InitPlayerStage();
    InitChipsStage();
    EXPECT_EQ(data::game::common->_total_levels, 40);
    EXPECT_EQ(data::game::adventure->_score_per_life, 500);
    EXPECT_EQ(data::game::blitz->GetCupId(1), "one");
    EXPECT_EQ(data::game::tourney->_results_per_level, 5u);
    EXPECT_TRUE(data::game::locks_view->GetFieldObject(1, FOS_DEFAULT).valid);
    // Only the locks file was supplied. The tiles view must therefore stay without type 1, which
    // shows that the views do not share entries.
    EXPECT_FALSE(data::game::tiles_view->GetFieldObject(1, FOS_DEFAULT).valid);
    // The player exists before the chips, whose bonus ranges it takes.
    int min = 0;
    int max = 0;
    // The limit of 40 comes from the ResRange in the balls file. The player stage has already run
    // when the chips are read, so the chips stage has to hand the range over to the existing user.
    data::user->GetResourceRange(RT_BONUS_FIRST, min, max);
    EXPECT_EQ(max, 40);
    // The total number of levels also becomes the second parameter of the GV_LEVEL value, so the
    // two have to change together.
    EXPECT_EQ(engine::values->Find("GV_LEVEL")->_param2.as_int(), 40);
    // The tables outlive the test body unless they are dropped, and the stage test above expects
    // to start with none.
    DestroyGameDataStages();
}

// Scrambling takes effect only when both switches are on. Encrypting alone would write files that
// the next run could not read, and decrypting alone would expect scrambled input that nobody
// writes, so in both cases the files stay plain.
TEST(GameDataStages, SavedDataStagesScrambleAsTheSwitchesSayAndTheNextRunReadsThem)
{
    const struct {
        const char* name;
        int encrypt;
        int decrypt;
        bool scrambled;
    } cases[] = {
        { "neither", 0, 0, false },
        { "both", 1, 1, true },
        { "encrypt alone is refused", 1, 0, false },
        { "decrypt alone is refused", 0, 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps the switches and the saved files of one case out of the
        // next.
        SaveRig rig;
        rig.rig.SetValue("encrypt_save_data", c.encrypt);
        rig.rig.SetValue("decrypt_load_data", c.decrypt);
        InitProfilesStage();
        InitCurrentProfileStage(rig.game);
        ASSERT_TRUE(data::profiles.avail());
        ASSERT_TRUE(data::hiscores.avail());
        ASSERT_TRUE(data::user_events.avail());
        ASSERT_TRUE(data::profiles->AddUser("Ann", false));
        ASSERT_TRUE(data::profiles->SetCurUser("Ann"));
        // The progress and the record are set after Ann becomes the current user, because the
        // second run looks for both under her name.
        data::user->_adv_level = 6;
        data::hiscores->SetAdventureRecord(3, 50.0f);
        SaveGameData();

        const std::string profiles = rig.dir.read("profiles.xml");
        const std::string hiscores = rig.dir.read("hiscores.xml");
        // An empty file would contain no marker text either and would pass as scrambled, so
        // emptiness is ruled out before the searches below.
        ASSERT_FALSE(profiles.empty());
        ASSERT_FALSE(hiscores.empty());
        // Each file is recognised as plain by a piece of its ordinary XML. When that text can't be
        // found, the content counts as scrambled.
        EXPECT_EQ(profiles.find("serialization::archive") == std::string::npos, c.scrambled);
        EXPECT_EQ(hiscores.find("<Hiscores") == std::string::npos, c.scrambled);

        // The next run.
        DestroyGameDataStages();
        // With the tables gone, the values checked below can only have come from the saved files.
        EXPECT_FALSE(data::profiles.avail() || data::hiscores.avail() || data::user_events.avail());
        // The second run goes through the full sequence, with the current profile last, once the
        // tables it fills have been made.
        InitGameSettingsStage();
        InitProfilesStage();
        InitPlayerStage();
        InitChipsStage();
        InitUserEventsStage();
        InitCurrentProfileStage(rig.game);
        EXPECT_EQ(data::profiles->GetCurUser(), "Ann");
        EXPECT_EQ(data::user->_adv_level, 6u);
        EXPECT_EQ(data::hiscores->GetAdventureRecord(3).user_id.name, "Ann");
        // The restored record must still be recognised as the local player's own, which a matching
        // name alone would not prove.
        EXPECT_TRUE(data::hiscores->GetAdventureRecord(3).user_id.IsMine());
    }
}

} // namespace
} // namespace quarn::test
