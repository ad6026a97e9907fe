/*
 * Saves the fake game to XML and binary images, changes the images or the live game, reads them
 * back and checks what survived. The fixture's helpers cut, replace and unwrap sections of an XML
 * image, which stand in it as escaped archives of their own. Loading writes into the same game and
 * global tables that were saved, so the tests first put marker values there to tell a value that
 * was read from one left alone. A load answers with an empty text when nothing was damaged, and
 * otherwise with the damaged sections or the error.
 */
#include "image_text.h"
#include "previous_game.h"
#include "quarn/xml/xml_file.h"
#include "save_rig.h"
#include "velmora/model/archives/image_sections.h"
#include "velmora/model/archives/saved_archives.h"
#include "velmora/model/depots/city_depot.h"
#include "velmora/model/depots/epochs_data.h"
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
        // The inner block ends the archive before the text is taken, since an archive may still
        // write to its stream while it is destroyed.
        std::ostringstream out;
        {
            // Without a header the image starts straight with the game. The loaders must pass the
            // same flag, or they would look for a signature that was never written.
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
            // No name is needed here, as a binary archive stores none; Load can still read with a
            // name, because the binary reader ignores it.
            archive << rig.game;
        }
        return out.str();
    }
    // The failure's text, or the sections that could not be read ("damaged:
    // A, B"), or empty.
    template <class Archive> static std::string Damaged(Archive& archive)
    {
        std::string names;
        // The first name gets the prefix and the later ones a comma, so two sections give
        // "damaged: GameScene, MenuScene". An empty result means that no section was damaged.
        for (const std::string& name : CImageSections::Of(archive).GetDamaged())
            names += (names.empty() ? "damaged: " : ", ") + name;
        return names;
    }
    // As the profiles store reads an image: damage after every section was
    // met costs nothing.
    template <class Archive> std::string Load(const std::string& image, unsigned int flags)
    {
        // The image is read over the live game and nothing is reset first. What a section does not
        // read therefore keeps its earlier value, which the tests use to see whether it was read.
        std::istringstream in(image);
        Archive archive(in, flags);
        try {
            archive >> boost::serialization::make_nvp("ProfileData", rig.game);
        } catch (const std::exception& e) {
            // The error's own text is returned just when some section was never reached. Otherwise
            // the exception is dropped and the damaged sections are named below, which may be
            // none.
            if (!CImageSections::Of(archive).AreAllMet())
                return e.what();
        }
        return Damaged(archive);
    }
    std::string LoadXml(const std::string& image)
    {
        // Both flags belong together: no_header matches SaveXml, and the other one stops the
        // reader from comparing the closing tags with the expected names.
        return Load<boost::archive::skip_xml_iarchive>(
            image, boost::archive::no_header | boost::archive::no_xml_tag_checking);
    }
    std::string LoadBinary(const std::string& image)
    {
        return Load<boost::archive::bounded_binary_iarchive>(image, boost::archive::no_header);
    }
    // Where the text of a section stands in an XML image: its start and length.
    static std::pair<std::size_t, std::size_t> SectionAt(const std::string& image, const std::string& name)
    {
        // The tag is searched with its closing bracket, so it matches a section's bare wrapper and
        // not an element with attributes. In "<A>xy</A>" the result is start 3 and length 2.
        const std::string start_tag = "<" + name + ">";
        const std::size_t start = image.find(start_tag);
        // When the start tag is missing, the search starts from npos and finds nothing either, so
        // both positions are npos.
        const std::size_t end = image.find("</" + name + ">", start);
        if (start == std::string::npos || end == std::string::npos)
            return { 0, 0 };
        // The start is that of the text behind the tag, while the length is counted from the tag's
        // own start and so has the tag's size taken off. A missing section gives zeros, so callers
        // that replace text need the section to be present.
        return { start + start_tag.size(), end - start - start_tag.size() };
    }
    // The text of a section of an XML image.
    static std::string Section(const std::string& image, const std::string& name)
    {
        // The section is stored as escaped text. Once unescaped, its inner tags can be searched
        // and edited like those of an ordinary archive.
        const auto [at, length] = SectionAt(image, name);
        return XmlUnescaped(image.substr(at, length));
    }
    static std::string WithSection(const std::string& image, const std::string& name, const std::string& text)
    {
        // The text is escaped again, so that its tags are not taken for the image's own. An edit
        // therefore goes Section, change, WithSection; the length may change, since the rest is
        // joined on behind the old end.
        const auto [at, length] = SectionAt(image, name);
        return image.substr(0, at) + XmlEscaped(text) + image.substr(at + length);
    }
    // An XML image in the shape before version 103: every section in line in
    // the image's own archive, as the previous version wrote them.
    static std::string Inline(const std::string& image, int version)
    {
        std::string old = image;
        // Each wrapper goes and its text is unescaped in place, so "<X>&lt;X&gt;1&lt;/X&gt;</X>"
        // becomes "<X>1</X>". The place is looked up anew on each turn, because the turn before
        // has changed the lengths. The image must hold all six sections.
        for (const char* name :
            { "UserData", "ChipsData", "UserEvents", "TrophyRoom", "GameScene", "MenuScene" }) {
            const auto [at, length] = SectionAt(old, name);
            const std::string start_tag = std::string("<") + name + ">";
            const std::string end_tag = std::string("</") + name + ">";
            // SectionAt gives the place of the inner text, so the start tag's size is taken off in
            // front and the end tag's size added behind to drop the wrapper itself.
            old = old.substr(0, at - start_tag.size()) + XmlUnescaped(old.substr(at, length))
                + old.substr(at + length + end_tag.size());
        }
        return WithVersion(old, "ProfileData", version);
    }
    // The text with the element (start tag to end tag) removed.
    static std::string Without(const std::string& text, const std::string& element)
    {
        // The name is searched without a closing bracket so that a tag with attributes matches
        // too. A longer name with the same beginning would also match, so the element must come
        // before such a one. The first end tag after it closes the cut.
        const std::size_t start = text.find("<" + element);
        const std::string end_tag = "</" + element + ">";
        const std::size_t end = text.find(end_tag, start);
        // An absent element leaves the text as it was, so calls can be nested without checking
        // each field first.
        if (start == std::string::npos || end == std::string::npos)
            return text;
        return text.substr(0, start) + text.substr(end + end_tag.size());
    }
    // The text with the version attribute of the element's start tag replaced.
    static std::string WithVersion(const std::string& text, const std::string& element, int version)
    {
        std::string copy = text;
        // The space after the name keeps a longer name from matching and asks for a tag that has
        // attributes. The element must be present with a version.
        const std::size_t start = copy.find("<" + element + " ");
        // The 9 is the length of version=" and brings the position to the first digit. The digits
        // up to the next quote are replaced, so the new number may be shorter or longer, as when
        // 103 becomes 99.
        const std::size_t at = copy.find("version=\"", start) + 9;
        copy.replace(at, copy.find('"', at) - at, std::to_string(version));
        return copy;
    }
    // A state worth saving: progress, chips, rules, a level in progress, trophies.
    void Play()
    {
        CUser& player = user();
        player._uuid = boost::uuids::uuid { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } };
        // Later tests set the level to 1 before a load and expect 5 back, so this value has to
        // differ from theirs. The money below serves in the same way against 0.
        player._adv_level = 5;
        player._adv_resources[RT_MONEY] = 1234;
        player._adv_resource_avails[RT_STUFF] = true;
        // The adventure's record further down is read back only while this state says that a level
        // is being played; with 0 in the image its content is passed over.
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
        // The result of FindEvent is dereferenced at once, so the rig's rules must contain A_GIFT.
        UserEventData& gift = *data::user_events->FindEvent("A_GIFT");
        gift.if_counter = 40;
        gift.if_times = { 2.0f, 3.5f };
        data::user_events->CheatStartEvent("B_TROPHY");
        PlayingLevelData& adventure = rig.game.game_scene._levels[CGameScene::ls_adventure];
        adventure.level = "<Level><Settings play_time=\"90\"/></Level>";
        adventure.statistics.n_matches = 12;
        adventure.statistics.bonus_uses = { { 11, 4.5f } };
        adventure.play_timer._time_left = 42.0f;
        // Points into the scene's own array of levels. The pointer does not come back from an
        // image: after a load the round-trip test expects null here.
        rig.game.game_scene._cur_level = &adventure;
        rig.game.game_scene._hints_to_show = { 0 };
        rig.game.menu_scene._cross_promo_hidden = true;
    }
    // Reads the global at each call, so it still gives the right player after a test has destroyed
    // and rebuilt the tables.
    CUser& user() { return *data::user; }

    // gtest makes a new fixture object for each test, so each one starts with a rig of its own.
    SaveRig rig;
};

// Saves the loaded game once more as XML and compares the whole text with the one from before,
// which covers each saved field without a list of them. The binary image is compared through the
// same XML text, so both kinds must carry the same state.
TEST_F(GameImage, EveryKindReadsBackWhatItWrote)
{
    Play();
    const std::string before = SaveXml();
    // Both images are made here, before the first turn destroys the tables they are written from.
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
        // The stages are built again in this order once everything is gone, so values found after
        // the load must come from the image and not from the old tables.
        InitGameSettingsStage();
        InitPlayerStage();
        InitChipsStage();
        InitUserEventsStage();
        rig.game.Reset();
        // A marker for the order of reading: the rig notes the hints it finds when the city is
        // rebuilt. Had the scene been read first, the note would hold the saved hint 0 and not 5
        // and 6.
        rig.game.game_scene._hints_to_show = { 5, 6 };
        ASSERT_EQ(c.xml ? LoadXml(c.image) : LoadBinary(c.image), "");
        EXPECT_EQ(rig.game.prev_state, 0);
        EXPECT_EQ(rig.game.city_rebuilds, 1);
        EXPECT_EQ(rig.game.hints_at_city_rebuild, (std::vector<int> { 5, 6 }))
            << "the city comes before the scene";
        EXPECT_EQ(rig.game.game_scene._cur_level, nullptr);
        EXPECT_EQ(user()._sessions_count, 1u) << "reading counts a session";
        // Reading raised the count from 0 to 1, while the text in before was written with no
        // session counted. Without this reset the two texts would differ in that field alone.
        user()._sessions_count = 0;
        EXPECT_EQ(SaveXml(), before);
    }
}

TEST_F(GameImage, ALevelInProgressIsSavedOnlyForItsMode)
{
    Play();
    // Gives the tourney both a level in progress and a record, so that its absence from the image
    // cannot be explained by an empty state.
    user()._trn_playing_level_state = PLS_PLAYING;
    rig.game.game_scene._levels[CGameScene::ls_tourney].level = "<Level/>";
    rig.game.game_scene._levels[CGameScene::ls_blitz_easy].level = "<Level/>";
    const std::string image = SaveXml();
    const std::string scene = Section(image, "GameScene");
    EXPECT_NE(scene.find("<game_field>"), std::string::npos);
    // The second search begins one character after the first hit, so finding nothing means that
    // the board stands there exactly once.
    EXPECT_EQ(scene.find("<game_field>", scene.find("<game_field>") + 1), std::string::npos)
        << "only the adventure's record holds a board";
    EXPECT_NE(scene.find("<blitz_easy"), std::string::npos);
    EXPECT_EQ(scene.find("<tourney"), std::string::npos) << "the tourney record is not saved";

    // A record whose mode has no level in progress reads nothing, even when the
    // file holds content for it.
    std::string player = Section(image, "UserData");
    // The 28 is the length of the searched text, from the opening bracket to the bracket after the
    // 1, and the new text is as long. If the element were not found, replace would throw and not
    // pass unnoticed.
    player.replace(player.find("<_adv_playing_level_state>1<"), 28, "<_adv_playing_level_state>0<");
    const std::string edited = WithSection(image, "UserData", player);
    // The marker shows that the skipped record does not even clear the level. Loading the unedited
    // image afterwards shows that the same content is read when the state allows it.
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
    // An image that holds the count gives 8 + 1 = 9. One without the field gives 0 + 1 = 1, even
    // though the turn before left another count in the player, so a missing count must be reset
    // and not kept.
    user()._sessions_count = 8;
    const std::string image = SaveXml();
    const std::string old = Inline(image, 102);
    // The fields are taken out of the unwrapped image, because in the sectioned one the player's
    // tags are escaped and Without would not find them.
    const std::string no_101_fields = Without(
        Without(Without(old, "_facebook_first_logined"), "_sessions_count"), "_more_games_clicked_count");

    // The images build on each other: versions are lowered and the fields those versions did not
    // have are removed. The saved first-epoch flag is false, so just the row without that field
    // expects true.
    const struct {
        const char* name;
        std::string image;
        bool menu_read;
        bool facebook;
        std::uint32_t sessions;
        bool first_epoch_opened;
    } cases[] = {
        { "current", image, true, true, 9, false },
        { "game 102, the sections in line", old, true, true, 9, false },
        { "game 100, no menu section", WithVersion(Without(old, "MenuScene"), "ProfileData", 100), false,
            true, 9, false },
        { "player 100", WithVersion(no_101_fields, "UserData", 100), true, false, 1, false },
        { "player 98", WithVersion(Without(no_101_fields, "_was_adv_first_epoch_opened"), "UserData", 98),
            true, false, 1, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.game.menu_scene._cross_promo_hidden = false;
        // Each of these two flags starts as the opposite of what the row expects, so a load that
        // leaves it alone fails. The menu's flag starts as false, because the image without a menu
        // section must not set it.
        user()._facebook_first_logined = !c.facebook;
        user()._was_adv_first_epoch_opened = !c.first_epoch_opened;
        ASSERT_EQ(LoadXml(c.image), "");
        EXPECT_EQ(rig.game.menu_scene._cross_promo_hidden, c.menu_read);
        EXPECT_EQ(user()._facebook_first_logined, c.facebook);
        EXPECT_EQ(user()._sessions_count, c.sessions);
        EXPECT_EQ(user()._was_adv_first_epoch_opened, c.first_epoch_opened);
        EXPECT_EQ(user()._adv_level, 5u);
    }
    // Here the player's section alone has a newer version, and the image around it stays current.
    // The load then names that section as damaged and does not give up on the whole image.
    EXPECT_EQ(
        LoadXml(WithSection(image, "UserData", WithVersion(Section(image, "UserData"), "UserData", 102))),
        "damaged: UserData")
        << "a newer player cannot be read";
}

// Damage inside one section of an image costs no other: the section is named
// (for the defaults pass) and the others read; a game scene that does not read
// keeps no level in progress. In the shape before sections, damage leaves
// every section after it unread, and those before it read.
TEST_F(GameImage, DamageInOneSectionCostsNoOther)
{
    Play();
    // The room's section carries the sent logins once the dialog exists, and the login below is
    // what shows later whether that section was read.
    rig.game.trophy_room = std::make_unique<CTrophyRoomDialog>();
    rig.game.trophy_room->_sent_logins = { "ann" };
    const std::string image = SaveXml();
    const std::string old = Inline(image, 102);
    // In the unwrapped image the scene's own tag may carry attributes, so it is searched without
    // the closing bracket.
    const std::size_t old_scene = old.find("<GameScene");
    // The first four rows damage the text of one section and wrap it again, so the image around it
    // stays whole and the other three flags remain true. The fifth cuts the image 100 characters
    // after the scene's start, which also takes away the menu behind it. The last has no wrappers,
    // so the reader cannot get past the garbage to the menu.
    const struct {
        const char* name;
        std::string image;
        const char* damaged;
        bool player; // the player's section read
        bool room;
        bool scene;
        bool menu;
    } cases[] = {
        { "the player's section garbled", WithSection(image, "UserData", "<UserData><_uuid>"),
            "damaged: UserData", false, true, true, true },
        { "the rules' section cut",
            WithSection(image, "UserEvents", Section(image, "UserEvents").substr(0, 90)),
            "damaged: UserEvents", true, true, true, true },
        { "the room's section garbled", WithSection(image, "TrophyRoom", "no archive at all"),
            "damaged: TrophyRoom", true, false, true, true },
        { "the game scene's section cut",
            WithSection(image, "GameScene", Section(image, "GameScene").substr(0, 60)), "damaged: GameScene",
            true, true, false, true },
        { "the image cut inside the game scene", image.substr(0, image.find("<GameScene>") + 100),
            "damaged: GameScene, MenuScene", true, true, false, false },
        { "before sections: the game scene garbled",
            old.substr(0, old_scene) + "<GameScene><adventure>garbage" + old.substr(old.find("</GameScene>")),
            "damaged: GameScene, MenuScene", true, true, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The saved image holds 5, a login, a level and a set flag. Each marker here differs from
        // its saved value, so the checks below can tell a section that was read from one that was
        // not.
        user()._adv_level = 1;
        rig.game.trophy_room->_sent_logins.clear();
        rig.game.game_scene._levels[CGameScene::ls_adventure].level = "before";
        rig.game.menu_scene._cross_promo_hidden = false;
        EXPECT_EQ(LoadXml(c.image), c.damaged);
        EXPECT_EQ(user()._adv_level == 5u, c.player);
        EXPECT_EQ(!rig.game.trophy_room->_sent_logins.empty(), c.room);
        // Three outcomes are told apart: the saved level when the scene was read, an empty text
        // when it was damaged, and "before" if the load had left the record alone, which is a
        // failure in each row.
        EXPECT_EQ(rig.game.game_scene._levels[CGameScene::ls_adventure].level,
            c.scene ? "<Level><Settings play_time=\"90\"/></Level>" : "");
        EXPECT_EQ(rig.game.menu_scene._cross_promo_hidden, c.menu);
    }
}

// An image the previous version wrote (version 102, its sections in line)
// reads with its progress in both kinds; cut, it keeps the sections before
// the damage.
TEST_F(GameImage, ImagesOfThePreviousVersionReadWithTheirProgress)
{
    Play();
    rig.game.trophy_room = std::make_unique<CTrophyRoomDialog>();
    rig.game.trophy_room->_sent_logins = { "ann" };
    // Used for writing alone. The images go back in through the fixture's loaders, so the current
    // reading code meets the previous layout.
    PreviousGame previous(rig.game);
    std::ostringstream binary;
    std::ostringstream xml;
    {
        // Both archives live in this block and end before the streams' texts are taken in the
        // table below.
        boost::archive::binary_oarchive archive(binary, boost::archive::no_header);
        archive << previous;
        boost::archive::xml_oarchive text(xml, boost::archive::no_header);
        text << boost::serialization::make_nvp("ProfileData", previous);
    }
    // Three bytes cut from the end fall into the menu, the last section. That is why the cut row
    // still expects the room, the level and the player's progress, and names the menu alone.
    const struct {
        const char* name;
        std::string image;
        bool xml;
        const char* damaged;
        bool room;
    } cases[] = {
        { "binary", binary.str(), false, "", true },
        { "xml", xml.str(), true, "", true },
        { "binary, cut at its end", binary.str().substr(0, binary.str().size() - 3), false,
            "damaged: MenuScene", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the images hold, so that the 5, the 1234, the login and the level found
        // afterwards can have come only from the image.
        user()._adv_level = 1;
        user()._adv_resources[RT_MONEY] = 0;
        rig.game.trophy_room->_sent_logins.clear();
        rig.game.game_scene._levels[CGameScene::ls_adventure].level.clear();
        EXPECT_EQ(c.xml ? LoadXml(c.image) : LoadBinary(c.image), c.damaged);
        EXPECT_EQ(user()._adv_level, 5u);
        EXPECT_EQ(user()._adv_resources[RT_MONEY], 1234);
        EXPECT_EQ(rig.game.trophy_room->_sent_logins.empty(), !c.room);
        EXPECT_EQ(rig.game.game_scene._levels[CGameScene::ls_adventure].level,
            "<Level><Settings play_time=\"90\"/></Level>");
    }
}

// Values read back are checked against the tables when the image is read:
// what no table knows is dropped, what lies beyond one is brought within it,
// each with a logged line.
TEST_F(GameImage, ValuesOutOfTheTablesAreDroppedOrClampedWithALine)
{
    // Two epochs give the range 0..2 for the saved epoch, so an index equal to their count is
    // still allowed and 99 is brought down to 2. The ids in these epochs are also the known
    // constructions, and castle is not among them.
    const CXmlFile epochs(R"(<Epochs>
        <Epoch><Construction id="hut"/><Construction id="well"/><Construction id="a"/><Construction id="b"/></Epoch>
        <Epoch><Construction id="mill"/><Construction id="c"/><Construction id="d"/><Construction id="e"/></Epoch>
      </Epochs>)",
        CXmlFile::xml_text);
    data::shop::CreateEpochsData(epochs.SelectFirstNode("Epochs"));
    // Knows the upgrades of hut alone, up to 2. For well it answers k_none, and so the upgrade 4
    // saved for it has no limit to be checked against and stays.
    struct City final : ICityDepot {
        void UpgradeConstruction(const std::string&, std::uint32_t, bool) override { }
        std::uint32_t GetLastUpgrade(const std::string& id) const override
        {
            return id == "hut" ? 2 : k_none;
        }
    } city;
    data::SetCity(&city);
    // The values are set straight on the player and saved as they are: the log lines checked below
    // quote 99, 7 and 5000, so it is the reading that corrects them.
    user()._i_epoch = 99;
    user()._city.constructions["hut"] = { true, true, 7 };
    user()._city.constructions["castle"] = { true, true, 0 };
    user()._best_city.constructions["well"] = { true, true, 4 };
    user()._trophies["B_TROPHY"] = { -3, 1700000000 };
    user()._trophies["NO_SUCH_TROPHY"] = { 5, 1700000000 };
    user()._adv_resources[RT_MONEY] = -500;
    user()._blz_data[BD_EASY].resources[RT_LIVES] = 5000;
    const std::string image = SaveXml();
    // Drops the lines logged so far, so that the ones found below come from the load.
    rig.log.Clear();
    ASSERT_EQ(LoadXml(image), "");

    // The conditions are worked out while this table is built, right after the load. Dropped
    // entries are checked with count(), because operator[] would create the missing entry.
    // Examples of the clamping are 7 to 2 for the upgrade, -3 to 0 for the points and 5000 to 999
    // for the lives.
    const struct {
        const char* name;
        bool kept;
        const char* logged;
    } values[] = {
        { "epoch", user()._i_epoch == 2, "the saved epoch 99 is out of 0..2; 2 is used" },
        { "upgrade", user()._city.constructions["hut"].upgrade == 2,
            "upgrade of hut in the city 7 is out of 0..2" },
        { "unknown construction", user()._city.constructions.count("castle") == 0,
            "construction \"castle\" of the city is unknown" },
        { "upgrade the city view does not show", user()._best_city.constructions["well"].upgrade == 4,
            nullptr },
        { "negative points", user()._trophies["B_TROPHY"].points == 0, "points of the trophy B_TROPHY" },
        { "unknown trophy", user()._trophies.count("NO_SUCH_TROPHY") == 0, "trophy \"NO_SUCH_TROPHY\"" },
        { "negative money", user()._adv_resources[RT_MONEY] == 0,
            "resource 1 of the adventure -500 is out of" },
        { "lives past their range", user()._blz_data[BD_EASY].resources[RT_LIVES] == 999,
            "of the easy blitz 5000 is out of 0..999" },
    };
    for (const auto& value : values) {
        SCOPED_TRACE(value.name);
        EXPECT_TRUE(value.kept);
        // A null text means that the row asks for no particular line.
        if (value.logged) {
            EXPECT_TRUE(rig.log.Contains(value.logged, 2));
        }
    }
    // The city is a local object, so the global pointer to it is cleared before the test's scope
    // ends.
    data::SetCity(nullptr);
    data::shop::DestroyEpochsData();
}

TEST_F(GameImage, RulesOfVersion99KeptFourActionFlags)
{
    // The rule has five actions, one more than the flags of version 99. The fifth has an effect
    // that can be measured: it sets 9 on chip 1, while the four before it just show hints.
    rig.rig.files.AddFile("settings/user_events.xml", R"(<UserEvents>
        <UserEvent id="FIVE" available_by_default="true"><If type="IF_GAME_SHOP_ENTER"/>
          <Then type="THEN_SHOW_HINT" id="HINT_INFO"/><Then type="THEN_SHOW_HINT" id="HINT_INFO"/>
          <Then type="THEN_SHOW_HINT" id="HINT_INFO"/><Then type="THEN_SHOW_HINT" id="HINT_INFO"/>
          <Then type="THEN_GAME_CHANGE_CHIP_WEIGHT" id="1" amount="9"/></UserEvent></UserEvents>)");
    data::user_events->LoadDefaultData();
    // Looked up after the new rules have been loaded, since the reload replaces the rules that
    // were there.
    UserEventData& five = *data::user_events->FindEvent("FIVE");
    five.is_acquired = true;
    UserEventStateData state;
    state.id = "FIVE";
    state.is_acquired = true;
    user()._adv_start_epoch_user_events = { state };
    // Version 99 wrote four flags: the fifth action's effect is applied once.
    std::string old = Inline(SaveXml(), 102);
    // Turns the first such element of a section into its version 99 form: the version is lowered
    // and the last flag removed. It is needed twice, for the rule itself and for the snapshot kept
    // with the player.
    const auto to_version_99 = [&old](const char* section, const char* element, const char* end_tag) {
        const std::size_t start = old.find(element, old.find(section));
        const std::size_t at = old.find("version=\"101\"", start);
        // The 13 is the length of version="101" with its quotes. The new text is one character
        // shorter, but the element's start lies before it and stays valid for the searches below.
        old.replace(at, 13, "version=\"99\"");
        // Searches backwards from the element's end tag, which gives the last of its flags, the
        // fifth. The erase stops before the line break, so the lines around it stay as they were.
        const std::size_t last = old.rfind("<then_active>", old.find(end_tag, start));
        old.erase(last, old.find('\n', last) - last);
    };
    to_version_99("<UserEvents", "<event ", "</event>");
    to_version_99("<_adv_start_epoch_user_events", "<item ", "</item>");
    // Set after the image was written, so the value can be found later only if the load leaves the
    // missing flag alone.
    five.then_data[4].is_active = true;
    ASSERT_EQ(LoadXml(old), "");
    // The 9 is the amount of the fifth action. The image says that the rule was acquired but has
    // no flag for that action, so the load has to apply its effect.
    EXPECT_EQ(data::game::chips->GetResourceCredit(1).amount, 9);
    EXPECT_TRUE(data::user_events->FindEvent("FIVE")->then_data[4].is_active)
        << "the fifth flag keeps its value";
    // The snapshot has no live value to keep for the fifth flag, so it follows is_acquired, which
    // was saved as true.
    EXPECT_TRUE(user()._adv_start_epoch_user_events.at(0).then_active[4])
        << "the snapshot's takes the done flag";
}

TEST_F(GameImage, RulesAddedOrRemovedBetweenSaveAndLoad)
{
    data::user_events->CheatStartEvent("A_GIFT"); // queues the tutorial in slot 0
    data::user_events->FindEvent("B_TROPHY")->if_counter = 1;
    ASSERT_EQ(data::user_events->GetHintSlotCount(), 1u);
    const std::string image = SaveXml();
    const std::string saved = Section(image, "UserEvents");
    // The ids are searched as the whole text of an element, between a closing and an opening
    // bracket, so that a longer text containing an id does not match.
    EXPECT_LT(saved.find(">A_GIFT<"), saved.find(">B_TROPHY<")) << "saved in ascending id order";
    EXPECT_LT(saved.find(">B_TROPHY<"), saved.find(">C_LATER<"));

    // The new rules drop A_GIFT and add D_NEW.
    rig.rig.files.AddFile("settings/user_events.xml", R"(<UserEvents>
        <UserEvent id="D_NEW" available_by_default="true"><If type="IF_GAME_SHOP_ENTER"/></UserEvent>
        <UserEvent id="B_TROPHY" mode="any" available_by_default="true"><If type="IF_PLAYER_COMPLETE_LEVELS" amount="2"/></UserEvent>
      </UserEvents>)");
    data::user_events->LoadDefaultData();
    // A marker on a rule the image does not know. The load must put it back to 0 and not leave 77
    // standing.
    data::user_events->FindEvent("D_NEW")->if_counter = 77;
    ASSERT_EQ(LoadXml(image), "");
    const CUserEventDepot& rules = *data::user_events;
    // The rules stand in the order of the new settings, D_NEW before B_TROPHY, while the image is
    // ordered by id. Getting the 1 back at index 1 shows that saved states are matched by id and
    // not by place.
    EXPECT_EQ(rules.GetEvents().size(), 2u);
    EXPECT_EQ(rules.GetEvents()[0].if_counter, 0) << "D_NEW starts from its loaded state";
    EXPECT_EQ(rules.GetEvents()[1].if_counter, 1) << "B_TROPHY is read";
    // The slot saved for A_GIFT is kept although its rule is gone, so the count stays 1. Its hint
    // points to the shared empty data and not to data of a rule that no longer exists.
    EXPECT_EQ(rules.GetHintSlotCount(), 1u);
    EXPECT_EQ(rules.GetHintToShow(0).kind, UEHK_EMPTY) << "the slot of a rule gone holds an empty hint";
    EXPECT_EQ(rules.GetHintToShow(0).if_data, &CUserEventDepot::_s_empty_if_data);
}

TEST_F(GameImage, SectionsFollowTheSwitchesOnWritingAndReading)
{
    user()._game_center_trophies = { "velmora.one" };
    EXPECT_NE(Section(SaveXml(), "UserData").find("<_game_center_trophies"), std::string::npos);
    // With the switch on, the field is left out when writing, so the reader must leave it out as
    // well. The load below therefore runs while the switch is still set.
    rig.rig.SetValue("vlm1", 1);
    const std::string vlm1 = SaveXml();
    EXPECT_EQ(Section(vlm1, "UserData").find("<_game_center_trophies"), std::string::npos);
    ASSERT_EQ(LoadXml(vlm1), "");
    rig.rig.SetValue("vlm1", 0);
    EXPECT_NE(LoadBinary(SaveBinary()), "x") << "read back with the same switch";

    EXPECT_NE(SaveXml().find("<TrophyRoom"), std::string::npos) << "an empty room without the dialogs";
    ASSERT_EQ(LoadXml(SaveXml()), "");
    rig.game.trophy_room = std::make_unique<CTrophyRoomDialog>();
    rig.game.trophy_room->_trophies_state["B_TROPHY"] = true;
    rig.game.trophy_room->_sent_logins = { "ann" };
    const std::string with_room = SaveXml();
    // Inside the sections the brackets are escaped, so these searches meet only the image's own
    // tags and compare the places of the sections themselves.
    EXPECT_LT(with_room.find("<UserEvents"), with_room.find("<TrophyRoom"));
    EXPECT_LT(with_room.find("<TrophyRoom"), with_room.find("<GameScene"));
    rig.game.trophy_room->_sent_logins.clear();
    ASSERT_EQ(LoadXml(with_room), "");
    EXPECT_EQ(rig.game.trophy_room->_sent_logins, std::vector<std::string> { "ann" });
}

// A room whose file lists trophies A and B (beside another control).
std::unique_ptr<CTrophyRoomDialog> RoomOfAAndB()
{
    // Static, so the text is parsed once and the nodes handed to a room stay valid after this
    // function has returned. The label is there to show that a control of another type does not
    // count as a trophy.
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
    // Version 101 had no room section, so the image is unwrapped, given that version and then
    // relieved of the room.
    const std::string before_room = Without(Inline(image, 101), "TrophyRoom");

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
        // The state before each load is the opposite of the merged one: A goes from false to true
        // because it was saved, and B from true to false because the image does not know it. A
        // load that changed nothing would fail on both.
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
            // Without a room section the load must not touch the dialog, not even to reset it, so
            // the values set above remain.
            const std::map<std::string, bool> untouched = { { "A", false }, { "B", true } };
            EXPECT_EQ(room._trophies_state, untouched);
            EXPECT_TRUE(room._sent_logins.empty());
        }
    }
    // Raises the version of the whole game and not of one section, so the load as a whole has to
    // report an error or damage.
    EXPECT_NE(LoadXml(WithVersion(image, "ProfileData", 104)), "") << "a newer game cannot be read";
}

TEST_F(GameImage, TheTrophyPasswordStaysOutOfTheImage)
{
    Play();
    user()._trophies_send_login = "ann";
    user()._trophies_send_password = "s3cret";
    const std::string image = SaveXml();
    EXPECT_EQ(image.find("s3cret"), std::string::npos);
    // The element is still written, with an empty text, so the fields after it keep their place
    // for the reader.
    EXPECT_NE(Section(image, "UserData").find("<_trophies_send_password></_trophies_send_password>"),
        std::string::npos);
    // Saving the image writes this file as a side effect, which is why it can be examined without
    // any further call.
    const std::string file = rig.dir.file(CTrophyPasswords::_s_file_name);
    EXPECT_NE(ReadDiskFile(file).find("s3cret"), std::string::npos);
    struct stat status { };
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the bits for the file's type and leaves the permissions.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "readable by its owner alone";

    // Emptied first, so that the value found after the load must have come from the file, as the
    // image does not hold it.
    user()._trophies_send_password.clear();
    ASSERT_EQ(LoadXml(image), "");
    EXPECT_EQ(user()._trophies_send_password, "s3cret");

    // An image of an older program that held the password: it moves to the file.
    std::remove(file.c_str());
    std::string player = Section(image, "UserData");
    // The 27 is the length of the empty element up to the slash of its end tag. The file was
    // removed above, so the image is now the one place the value can come from.
    player.replace(player.find("<_trophies_send_password></"), 27, "<_trophies_send_password>0ld</");
    ASSERT_EQ(LoadXml(WithSection(image, "UserData", player)), "");
    EXPECT_EQ(user()._trophies_send_password, "0ld");
    // The entries in the file are found by the player's uuid, which the load has read from the
    // same section. The next save then leaves the element empty again.
    EXPECT_EQ(CTrophyPasswords::Get(user()._uuid), "0ld");
    EXPECT_EQ(SaveXml().find("0ld"), std::string::npos);
}

TEST_F(GameImage, ChipsFitATableOfAsManyEntries)
{
    // Set on the first chip, since that entry exists in each of the table sizes tried below.
    data::game::chips->_chips[0].adv_use_count = 3;
    const std::string image = SaveXml();
    // One chip fewer in the settings: the surplus entry is skipped.
    data::game::chips->_chips.pop_back();
    // Cleared so that the 3 has to be read again. The surplus entry at the end must not disturb
    // the ones before it, and no damage is reported.
    data::game::chips->_chips[0].adv_use_count = 0;
    EXPECT_EQ(LoadXml(image), "");
    EXPECT_EQ(data::game::chips->_chips[0].adv_use_count, 3);
    // One more: its entry is missing and the section cannot be read.
    data::game::chips->_chips.resize(4);
    // The image holds three entries and the table now four. The load reports the whole section as
    // damaged and does not silently accept the three it has.
    EXPECT_EQ(LoadXml(image), "damaged: ChipsData");
}

} // namespace
} // namespace quarn::test
