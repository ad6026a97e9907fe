// Saved files written by the previous version of the game, kept as they were
// written: they load with their progress, and the next save writes them in
// today's shape. Each time the saved record gains a section, the files of the
// version before join these.
#include "previous_game.h"
#include "save_rig.h"
#include "test_paths.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

namespace quarn::test {
namespace {

std::string Fixture(const char* name)
{
    return ReadDiskFile(std::string(quarn::test::TestsSource()) + "/game/saved_before/" + name);
}

class SavedBefore : public ::testing::Test {
protected:
    SavedBefore()
    {
        rig.rig.files.AddFile("settings/hiscores.xml", "<Hiscores><Adventure/><Tourney/><Blitz/></Hiscores>");
        for (const char* name : { "profiles.xml", "hiscores.xml" })
            rig.dir.write(name, Fixture(name));
        // The rig's own start-up lacks some content files; only the loads count.
        rig.log.Clear();
    }
    ~SavedBefore() override { data::DestroyHighscores(); }

    void Start()
    {
        data::DestroyHighscores();
        // Today's game has the room; the previous version wrote none.
        rig.game.trophy_room = std::make_unique<CTrophyRoomDialog>();
        rig.game.trophy_room->_sent_logins = { "kept" };
        rig.MakeProfiles();
        rig.Bind();
        data::CreateHighscores(nullptr, nullptr);
    }
    void ExpectProgress()
    {
        std::vector<std::string> users;
        rig.profiles().GetUsers(users);
        EXPECT_EQ(users, (std::vector<std::string> { "Ann", "Bob" }));
        EXPECT_EQ(rig.profiles().GetCurUser(), "Ann");
        EXPECT_EQ(data::user->_adv_level, 7u);
        EXPECT_EQ(data::user->_adv_n_completed_levels, 6u);
        EXPECT_EQ(data::user->_trophies_send_login, "ann@example.org");
        EXPECT_EQ(rig.game.trophy_room->_sent_logins, std::vector<std::string> { "kept" });
        // Bob's image the previous version could not read stays kept.
        ASSERT_EQ(rig.profiles().GetProfiles().back().kept_images.size(), 1u);
        EXPECT_EQ(rig.profiles().GetProfiles().back().kept_images[0].size(), 20u);

        const UserTime& record = data::hiscores->GetAdventureRecord(3);
        EXPECT_EQ(record.user_id.name, "Ann");
        EXPECT_FLOAT_EQ(record.time, 33.5f);
        EXPECT_EQ(record.user_id.uuid, data::user->_uuid);
        ASSERT_EQ(data::hiscores->GetTourneyRecords(2).size(), 1u);
        EXPECT_FLOAT_EQ(data::hiscores->GetTourneyRecords(2)[0].time, 75.25f);
        ASSERT_FALSE(data::hiscores->GetBlitzRecords(2).empty());
        EXPECT_EQ(data::hiscores->GetBlitzRecords(2)[0].n_wins, 4u);
        EXPECT_EQ(data::hiscores->GetBlitzRecords(2)[0].score, 1200);
        EXPECT_EQ(rig.profiles().SetCurUser("Bob"), true);
        EXPECT_EQ(data::user->_adv_level, 2u);
        rig.profiles().SetCurUser("Ann");
    }

    SaveRig rig;
};

TEST_F(SavedBefore, TheFilesOfThePreviousVersionLoadWithTheirProgressAndSaveInTodaysShape)
{
    ASSERT_FALSE(Fixture("profiles.xml").empty());
    Start();
    EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2), 0u);
    ExpectProgress();

    // Saved again, the profiles file holds name and image only; the kept image
    // moved to the side file.
    ASSERT_TRUE(SaveGameData());
    const std::string kept(rig.profiles().GetProfiles().back().kept_images[0].begin(),
        rig.profiles().GetProfiles().back().kept_images[0].end());
    EXPECT_NE(rig.dir.read("profiles.xml"), Fixture("profiles.xml"));
    EXPECT_NE(rig.dir.read("profiles.xml.kept").find(kept), std::string::npos);
    Start();
    EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2), 0u);
    ExpectProgress();
}

// A profiles file whose images the previous version wrote (its sections in
// line in each image's archive) loads with its progress, logging nothing, and
// is saved again in today's shape.
TEST_F(SavedBefore, ImagesOfThePreviousVersionLoadWithTheirProgress)
{
    rig.dir.write("profiles.xml", "");
    rig.game.trophy_room = std::make_unique<CTrophyRoomDialog>();
    PreviousGame previous(rig.game);
    rig.MakeProfiles();
    data::profiles->Init(previous);
    ASSERT_TRUE(rig.profiles().AddUser("Cid", false));
    ASSERT_TRUE(rig.profiles().SetCurUser("Cid"));
    data::user->_adv_level = 6;
    data::user->_adv_resources[RT_MONEY] = 321;
    rig.game.trophy_room->_sent_logins = { "cid" };
    rig.game.menu_scene._cross_promo_hidden = true;
    ASSERT_TRUE(rig.profiles().SaveCurUser());
    const std::string written = rig.dir.read("profiles.xml");

    for (const char* run : { "the previous version's file", "today's file" }) {
        SCOPED_TRACE(run);
        data::user->_adv_level = 1;
        data::user->_adv_resources[RT_MONEY] = 0;
        rig.game.trophy_room->_sent_logins.clear();
        rig.game.menu_scene._cross_promo_hidden = false;
        rig.log.Clear();
        rig.MakeProfiles();
        rig.Bind();
        EXPECT_EQ(rig.log.GetCount(1) + rig.log.GetCount(2), 0u);
        EXPECT_EQ(rig.profiles().GetCurUser(), "Cid");
        EXPECT_EQ(data::user->_adv_level, 6u);
        EXPECT_EQ(data::user->_adv_resources[RT_MONEY], 321);
        EXPECT_EQ(rig.game.trophy_room->_sent_logins, std::vector<std::string> { "cid" });
        EXPECT_TRUE(rig.game.menu_scene._cross_promo_hidden);
        EXPECT_TRUE(rig.profiles().GetProfiles().front().kept_images.empty());
        ASSERT_TRUE(rig.profiles().SaveCurUser());
    }
    EXPECT_NE(rig.dir.read("profiles.xml"), written) << "saved again in today's shape";
}

} // namespace
} // namespace quarn::test
