#include "quarn/xml/xml_file.h"
#include "save_rig.h"
#include "velmora/model/archives/saved_archives.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/user/trophy_passwords.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/game/level_serialize.h"

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace quarn::test {
namespace {

// A profile's image of the fake game, as the profiles store makes and reads them.
class GameImage : public ::testing::Test {
protected:
    std::string SaveXml()
    {
        std::ostringstream out;
        {
            boost::archive::xml_oarchive archive(out, boost::archive::no_header);
            archive << boost::serialization::make_nvp("ProfileData", rig.game);
        }
        return out.str();
    }
    std::string SaveBinary()
    {
        std::ostringstream out;
        {
            boost::archive::binary_oarchive archive(out, boost::archive::no_header);
            archive << rig.game;
        }
        return out.str();
    }
    // The failure's text, or empty.
    std::string LoadXml(const std::string& image)
    {
        std::istringstream in(image);
        try {
            boost::archive::skip_xml_iarchive archive(
                in, boost::archive::no_header | boost::archive::no_xml_tag_checking);
            archive >> boost::serialization::make_nvp("ProfileData", rig.game);
            return std::string();
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    std::string LoadBinary(const std::string& image)
    {
        std::istringstream in(image);
        try {
            boost::archive::bounded_binary_iarchive archive(in, boost::archive::no_header);
            archive >> rig.game;
            return std::string();
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    // The text with the element (start tag to end tag) removed.
    static std::string Without(const std::string& text, const std::string& element)
    {
        const std::size_t start = text.find("<" + element);
        const std::string end_tag = "</" + element + ">";
        const std::size_t end = text.find(end_tag, start);
        if (start == std::string::npos || end == std::string::npos)
            return text;
        return text.substr(0, start) + text.substr(end + end_tag.size());
    }
    // The text with the version attribute of the element's start tag replaced.
    static std::string WithVersion(const std::string& text, const std::string& element, int version)
    {
        std::string copy = text;
        const std::size_t start = copy.find("<" + element + " ");
        const std::size_t at = copy.find("version=\"", start) + 9;
        copy.replace(at, copy.find('"', at) - at, std::to_string(version));
        return copy;
    }
    // A state worth saving: progress, chips, rules, a level in progress, trophies.
    void Play()
    {
        CUser& player = user();
        player._uuid = boost::uuids::uuid { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } };
        player._adv_level = 5;
        player._adv_resources[RT_MONEY] = 1234;
        player._adv_resource_avails[RT_STUFF] = true;
        player._adv_playing_level_state = PLS_PLAYING;
        player._blz_data[BD_NORMAL].n_wins = 4;
        player._blz_data[BD_NORMAL].shown_cup = "CUP_BRONZE";
        player._trophies["B_TROPHY"] = { 7, 1700000000 };
        player._game_center_trophies = { "velmora.one" };
        player._city.constructions["house"] = { true, true, 2 };
        player._media_history = { { 1, 2, "music_a" }, { 4, 0, "music_b" } };
        player._adv_start_epoch_chips = { { 1, 5, true, false, 2 } };
        UserEventStateData state;
        state.id = "C_LATER";
        state.if_times = { 1.5f };
        state.then_active[4] = false;
        player._adv_start_epoch_user_events = { state };
        player._facebook_first_logined = true;
        player._more_games_clicked_count = 3;
        data::game::chips->_chips[1].adv_use_count = 6;
        data::game::chips->_bonus_chips[0].credit.amount = 30;
        data::game::chips->_last_used_bonus = 21;
        UserEventData& gift = *data::user_events->FindEvent("A_GIFT");
        gift.if_counter = 40;
        gift.if_times = { 2.0f, 3.5f };
        data::user_events->CheatStartEvent("B_TROPHY");
        PlayingLevelData& adventure = rig.game.game_scene._levels[CGameScene::ls_adventure];
        adventure.level = "<Level><Settings play_time=\"90\"/></Level>";
        adventure.statistics.n_matches = 12;
        adventure.statistics.bonus_uses = { { 11, 4.5f } };
        adventure.play_timer._time_left = 42.0f;
        rig.game.game_scene._cur_level = &adventure;
        rig.game.game_scene._hints_to_show = { 0 };
        rig.game.menu_scene._cross_promo_hidden = true;
    }
    CUser& user() { return *data::user; }

    SaveRig rig;
};

TEST_F(GameImage, EveryKindReadsBackWhatItWrote)
{
    Play();
    const std::string before = SaveXml();
    const struct {
        const char* name;
        std::string image;
        bool xml;
    } cases[] = {
        { "binary", SaveBinary(), false },
        { "xml", SaveXml(), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game: new tables and scenes.
        DestroyGameDataStages();
        InitGameSettingsStage();
        InitPlayerStage();
        InitChipsStage();
        InitUserEventsStage();
        rig.game.Reset();
        rig.game.game_scene._hints_to_show = { 5, 6 };
        ASSERT_EQ(c.xml ? LoadXml(c.image) : LoadBinary(c.image), "");
        EXPECT_EQ(rig.game.prev_state, 0);
        EXPECT_EQ(rig.game.city_rebuilds, 1);
        EXPECT_EQ(rig.game.hints_at_city_rebuild, (std::vector<int> { 5, 6 }))
            << "the city comes before the scene";
        EXPECT_EQ(rig.game.game_scene._cur_level, nullptr);
        EXPECT_EQ(user()._sessions_count, 1u) << "reading counts a session";
        user()._sessions_count = 0;
        EXPECT_EQ(SaveXml(), before);
    }
}

TEST_F(GameImage, ALevelInProgressIsSavedOnlyForItsMode)
{
    Play();
    user()._trn_playing_level_state = PLS_PLAYING;
    rig.game.game_scene._levels[CGameScene::ls_tourney].level = "<Level/>";
    rig.game.game_scene._levels[CGameScene::ls_blitz_easy].level = "<Level/>";
    const std::string image = SaveXml();
    EXPECT_NE(image.find("<game_field>"), std::string::npos);
    EXPECT_EQ(image.find("<game_field>", image.find("<game_field>") + 1), std::string::npos)
        << "only the adventure's record holds a board";
    EXPECT_NE(image.find("<blitz_easy class_id"), std::string::npos);
    EXPECT_EQ(image.find("<tourney"), std::string::npos) << "the tourney record is not saved";

    // A record whose mode has no level in progress reads nothing, even when the
    // file holds content for it.
    std::string edited = image;
    edited.replace(edited.find("<_adv_playing_level_state>1<"), 28, "<_adv_playing_level_state>0<");
    rig.game.game_scene._levels[CGameScene::ls_adventure].level = "kept";
    ASSERT_EQ(LoadXml(edited), "");
    EXPECT_EQ(rig.game.game_scene._levels[CGameScene::ls_adventure].level, "kept");
    ASSERT_EQ(LoadXml(image), "");
    EXPECT_EQ(rig.game.game_scene._levels[CGameScene::ls_adventure].level,
        "<Level><Settings play_time=\"90\"/></Level>");
    EXPECT_EQ(rig.game.game_scene._levels[CGameScene::ls_tourney].level, "<Level/>") << "the tourney's stays";
}

TEST_F(GameImage, OlderImagesAreReadByTheirClassVersions)
{
    Play();
    user()._was_adv_first_epoch_opened = false;
    user()._sessions_count = 8;
    const std::string image = SaveXml();
    const std::string no_101_fields = Without(
        Without(Without(image, "_facebook_first_logined"), "_sessions_count"), "_more_games_clicked_count");

    const struct {
        const char* name;
        std::string image;
        bool menu_read;
        bool facebook;
        std::uint32_t sessions;
        bool first_epoch_opened;
    } cases[] = {
        { "current", image, true, true, 9, false },
        { "game 100, no menu section", WithVersion(Without(image, "MenuScene"), "ProfileData", 100), false,
            true, 9, false },
        { "player 100", WithVersion(no_101_fields, "UserData", 100), true, false, 1, false },
        { "player 98", WithVersion(Without(no_101_fields, "_was_adv_first_epoch_opened"), "UserData", 98),
            true, false, 1, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.game.menu_scene._cross_promo_hidden = false;
        user()._facebook_first_logined = !c.facebook;
        user()._was_adv_first_epoch_opened = !c.first_epoch_opened;
        ASSERT_EQ(LoadXml(c.image), "");
        EXPECT_EQ(rig.game.menu_scene._cross_promo_hidden, c.menu_read);
        EXPECT_EQ(user()._facebook_first_logined, c.facebook);
        EXPECT_EQ(user()._sessions_count, c.sessions);
        EXPECT_EQ(user()._was_adv_first_epoch_opened, c.first_epoch_opened);
        EXPECT_EQ(user()._adv_level, 5u);
    }
    EXPECT_NE(LoadXml(WithVersion(image, "UserData", 102)), "") << "a newer player cannot be read";
}

TEST_F(GameImage, RulesOfVersion99KeptFourActionFlags)
{
    rig.rig.files.AddFile("settings/user_events.xml", R"(<UserEvents>
        <UserEvent id="FIVE" available_by_default="true"><If type="IF_GAME_SHOP_ENTER"/>
          <Then type="THEN_SHOW_HINT" id="HINT_INFO"/><Then type="THEN_SHOW_HINT" id="HINT_INFO"/>
          <Then type="THEN_SHOW_HINT" id="HINT_INFO"/><Then type="THEN_SHOW_HINT" id="HINT_INFO"/>
          <Then type="THEN_GAME_CHANGE_CHIP_WEIGHT" id="1" amount="9"/></UserEvent></UserEvents>)");
    data::user_events->LoadDefaultData();
    UserEventData& five = *data::user_events->FindEvent("FIVE");
    five.is_acquired = true;
    UserEventStateData state;
    state.id = "FIVE";
    state.is_acquired = true;
    user()._adv_start_epoch_user_events = { state };
    const std::string image = SaveXml();

    // Version 99 wrote four flags: the fifth action's effect is applied once.
    std::string old = image;
    const auto to_version_99 = [&old](const char* section, const char* element, const char* end_tag) {
        const std::size_t start = old.find(element, old.find(section));
        const std::size_t at = old.find("version=\"101\"", start);
        old.replace(at, 13, "version=\"99\"");
        const std::size_t last = old.rfind("<then_active>", old.find(end_tag, start));
        old.erase(last, old.find('\n', last) - last);
    };
    to_version_99("<UserEvents", "<event ", "</event>");
    to_version_99("<_adv_start_epoch_user_events", "<item ", "</item>");
    five.then_data[4].is_active = true;
    ASSERT_EQ(LoadXml(old), "");
    EXPECT_EQ(data::game::chips->GetResourceCredit(1).amount, 9);
    EXPECT_TRUE(data::user_events->FindEvent("FIVE")->then_data[4].is_active)
        << "the fifth flag keeps its value";
    EXPECT_TRUE(user()._adv_start_epoch_user_events.at(0).then_active[4])
        << "the snapshot's takes the done flag";
}

TEST_F(GameImage, RulesAddedOrRemovedBetweenSaveAndLoad)
{
    data::user_events->CheatStartEvent("A_GIFT"); // queues the tutorial in slot 0
    data::user_events->FindEvent("B_TROPHY")->if_counter = 1;
    ASSERT_EQ(data::user_events->GetHintSlotCount(), 1u);
    const std::string image = SaveXml();
    EXPECT_LT(image.find(">A_GIFT<"), image.find(">B_TROPHY<")) << "saved in ascending id order";
    EXPECT_LT(image.find(">B_TROPHY<"), image.find(">C_LATER<"));

    // The new rules drop A_GIFT and add D_NEW.
    rig.rig.files.AddFile("settings/user_events.xml", R"(<UserEvents>
        <UserEvent id="D_NEW" available_by_default="true"><If type="IF_GAME_SHOP_ENTER"/></UserEvent>
        <UserEvent id="B_TROPHY" mode="any" available_by_default="true"><If type="IF_PLAYER_COMPLETE_LEVELS" amount="2"/></UserEvent>
      </UserEvents>)");
    data::user_events->LoadDefaultData();
    data::user_events->FindEvent("D_NEW")->if_counter = 77;
    ASSERT_EQ(LoadXml(image), "");
    const CUserEventDepot& rules = *data::user_events;
    EXPECT_EQ(rules.GetEvents().size(), 2u);
    EXPECT_EQ(rules.GetEvents()[0].if_counter, 0) << "D_NEW starts from its loaded state";
    EXPECT_EQ(rules.GetEvents()[1].if_counter, 1) << "B_TROPHY is read";
    EXPECT_EQ(rules.GetHintSlotCount(), 1u);
    EXPECT_EQ(rules.GetHintToShow(0).kind, UEHK_EMPTY) << "the slot of a rule gone holds an empty hint";
    EXPECT_EQ(rules.GetHintToShow(0).if_data, &CUserEventDepot::_s_empty_if_data);
}

TEST_F(GameImage, SectionsFollowTheSwitchesOnWritingAndReading)
{
    user()._game_center_trophies = { "velmora.one" };
    EXPECT_NE(SaveXml().find("<_game_center_trophies"), std::string::npos);
    rig.rig.SetValue("vlm1", 1);
    const std::string vlm1 = SaveXml();
    EXPECT_EQ(vlm1.find("<_game_center_trophies"), std::string::npos);
    ASSERT_EQ(LoadXml(vlm1), "");
    rig.rig.SetValue("vlm1", 0);
    EXPECT_NE(LoadBinary(SaveBinary()), "x") << "read back with the same switch";

    EXPECT_NE(SaveXml().find("<TrophyRoom"), std::string::npos) << "an empty room without the dialogs";
    ASSERT_EQ(LoadXml(SaveXml()), "");
    rig.game.trophy_room = std::make_unique<CTrophyRoomDialog>();
    rig.game.trophy_room->_trophies_state["B_TROPHY"] = true;
    rig.game.trophy_room->_sent_logins = { "ann" };
    const std::string with_room = SaveXml();
    EXPECT_LT(with_room.find("<UserEvents"), with_room.find("<TrophyRoom"));
    EXPECT_LT(with_room.find("<TrophyRoom"), with_room.find("<GameScene"));
    rig.game.trophy_room->_sent_logins.clear();
    ASSERT_EQ(LoadXml(with_room), "");
    EXPECT_EQ(rig.game.trophy_room->_sent_logins, std::vector<std::string> { "ann" });
}

// A room whose file lists trophies A and B (beside another control).
std::unique_ptr<CTrophyRoomDialog> RoomOfAAndB()
{
    static const CXmlFile file(R"(<Dialogs><TrophyRoomDialog id="ROOM">
        <Control type="TROPHY" id="A"/><Control type="LABEL" id="L"/><Control type="TROPHY" id="B"/>
      </TrophyRoomDialog></Dialogs>)",
        CXmlFile::xml_text);
    const CXmlNode dialogs = file.SelectFirstNode("Dialogs");
    return std::make_unique<CTrophyRoomDialog>(dialogs.SelectFirstNode("TrophyRoomDialog"), CXmlNode());
}

TEST_F(GameImage, TheTrophyRoomKeepsItsOwnTrophiesAndIsReadFromVersion102)
{
    Play();
    rig.game.trophy_room = RoomOfAAndB();
    CTrophyRoomDialog& room = *rig.game.trophy_room;
    // Saved by a room that listed A and a trophy since removed.
    room._trophies_state = { { "A", true }, { "GONE", true } };
    room._status = 2;
    room._sent_logins = { "ann", "bob" };
    room._glare_submit_button = true;
    const std::string image = SaveXml();
    const std::string binary = SaveBinary();
    const std::string before_room = WithVersion(Without(image, "TrophyRoom"), "ProfileData", 101);

    const struct {
        const char* name;
        std::string image;
        bool binary;
        bool room_read;
    } cases[] = {
        { "xml", image, false, true },
        { "binary", binary, true, true },
        { "game 101, written before the room", before_room, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        room._trophies_state = { { "A", false }, { "B", true } };
        room._status = 0;
        room._sent_logins.clear();
        room._glare_submit_button = false;
        user()._adv_level = 1;
        ASSERT_EQ(c.binary ? LoadBinary(c.image) : LoadXml(c.image), "");
        EXPECT_EQ(user()._adv_level, 5u) << "the progress loads";
        if (c.room_read) {
            const std::map<std::string, bool> merged = { { "A", true }, { "B", false } };
            EXPECT_EQ(room._trophies_state, merged) << "an unknown id dropped, a new one not yet shown";
            EXPECT_EQ(room._status, 2u);
            EXPECT_EQ(room._sent_logins, (std::vector<std::string> { "ann", "bob" }));
            EXPECT_TRUE(room._glare_submit_button);
        } else {
            const std::map<std::string, bool> untouched = { { "A", false }, { "B", true } };
            EXPECT_EQ(room._trophies_state, untouched);
            EXPECT_TRUE(room._sent_logins.empty());
        }
    }
    EXPECT_NE(LoadXml(WithVersion(image, "ProfileData", 103)), "") << "a newer game cannot be read";
}

TEST_F(GameImage, TheTrophyPasswordStaysOutOfTheImage)
{
    Play();
    user()._trophies_send_login = "ann";
    user()._trophies_send_password = "s3cret";
    const std::string image = SaveXml();
    EXPECT_EQ(image.find("s3cret"), std::string::npos);
    EXPECT_NE(image.find("<_trophies_send_password></_trophies_send_password>"), std::string::npos);
    const std::string file = rig.dir.file(CTrophyPasswords::_s_file_name);
    EXPECT_NE(ReadDiskFile(file).find("s3cret"), std::string::npos);
    struct stat status { };
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "readable by its owner alone";

    user()._trophies_send_password.clear();
    ASSERT_EQ(LoadXml(image), "");
    EXPECT_EQ(user()._trophies_send_password, "s3cret");

    // An image of an older program that held the password: it moves to the file.
    std::remove(file.c_str());
    std::string old = image;
    old.replace(old.find("<_trophies_send_password></"), 27, "<_trophies_send_password>0ld</");
    ASSERT_EQ(LoadXml(old), "");
    EXPECT_EQ(user()._trophies_send_password, "0ld");
    EXPECT_EQ(CTrophyPasswords::Get(user()._uuid), "0ld");
    EXPECT_EQ(SaveXml().find("0ld"), std::string::npos);
}

TEST_F(GameImage, ChipsFitATableOfAsManyEntries)
{
    data::game::chips->_chips[0].adv_use_count = 3;
    const std::string image = SaveXml();
    // One chip fewer in the settings: the surplus entry is skipped.
    data::game::chips->_chips.pop_back();
    data::game::chips->_chips[0].adv_use_count = 0;
    EXPECT_EQ(LoadXml(image), "");
    EXPECT_EQ(data::game::chips->_chips[0].adv_use_count, 3);
    // One more: its entry is missing and the image cannot be read.
    data::game::chips->_chips.resize(4);
    EXPECT_NE(LoadXml(image), "");
}

} // namespace
} // namespace quarn::test
