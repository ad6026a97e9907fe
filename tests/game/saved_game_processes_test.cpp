#include "child_process.h"
#include "fake_game.h"
#include "fake_store.h"
#include "game_rig.h"
#include "image_text.h"
#include "pak_content.h"
#include "save_rig.h"
#include "test_paths.h"
#include "velmora/app/game_profile_stage.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/trophy_room_dialog.h"

#include <boost/archive/xml_oarchive.hpp>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quarn::test {
namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The game as it starts: the shipped content from the built pak, the saved
// data in a save folder on disk, scrambled unless plain, and a fake game object.
class StartUp {
public:
    explicit StartUp(const std::string& folder, bool scrambled = true)
        : _store(folder)
    {
        rig.SetValue("encrypt_save_data", scrambled ? 1 : 0);
        rig.SetValue("decrypt_load_data", scrambled ? 1 : 0);
        InitGameSettingsStage();
        InitProfilesStage();
        InitPlayerStage();
        InitChipsStage();
        InitUserEventsStage();
        InitCurrentProfileStage(game);
    }

    // Everything a profile's image holds, as XML, one field a line.
    std::string Image()
    {
        std::ostringstream out;
        {
            boost::archive::xml_oarchive archive(out, boost::archive::no_header);
            archive << boost::serialization::make_nvp("ProfileData", game);
        }
        return out.str();
    }

    PakContent pak { quarn::test::ResourcesPak() };

private:
    FakeStore _store;
    ScopedSlot<kernel::layer, IStore> _store_slot { kernel::store, &_store };

public:
    GameRig rig { &pak.Files() };
    FakeGame game;
};

TEST(SavedGameProcesses, AGameSavedMidLevelIsWholeInTheNextProcess)
{
    TempDir dir;
    const pid_t saver = RunInChild([&dir] {
        StartUp run(dir.path());
        CUserProfiles& profiles = *data::profiles;
        if (!profiles.AddUser("Ann", false) || !profiles.SetCurUser("Ann"))
            return false;
        CUser& player = *data::user;
        player.StartAdventure();
        player.SetGameMode(GM_ADVENTURE, BD_NONE);
        player._adv_level = 3;
        player._adv_playing_level_state = PLS_PLAYING;
        player.IncreaseResource(RT_MONEY, 250);
        player._blz_data[BD_HARD].n_wins = 2;
        player._city.constructions["hut"] = { true, false, 1 };
        player._more_games_clicked_count = 2;
        data::game::chips->_chips[0].adv_use_count = 4;
        data::game::chips->_last_used_bonus = 21;
        CUserEventDepot& rules = *data::user_events;
        rules.FindEvent("GIFT_QUICK_MATCHES")->if_times = { 3.5f, 7.25f };
        rules.FindEvent("UNLOCK_TOURNEY")->if_counter = 2;
        rules.CheatStartEvent("TROPHY_COMBO_MASTER");
        // Mid-level: the board, its statistics and its countdown.
        PlayingLevelData& level = run.game.game_scene._levels[CGameScene::ls_adventure];
        level.level = R"(<Level><Settings play_time="120"/><Field w="8" h="8"/></Level>)";
        level.statistics.n_matches = 17;
        level.statistics.n_puzzles = 6;
        level.statistics.bonus_uses = { { 11, 20.5f } };
        level.play_timer._time_left = 64.5f;
        run.game.game_scene._cur_level = &level;
        run.game.game_scene._hints_to_show = { 0 };
        run.game.menu_scene._cross_promo_hidden = true;
        data::hiscores->SetAdventureRecord(2, 61.5f);
        SaveGameData();
        std::ofstream(dir.file("before.xml")) << run.Image();
        return true;
    });
    ASSERT_EQ(WaitForChild(saver), 0);

    const pid_t loader = RunInChild([&dir] {
        StartUp run(dir.path());
        if (data::profiles->GetCurUser() != "Ann")
            return false;
        // Reading counts a session; the saved image did not.
        --data::user->_sessions_count;
        const UserTime& record = data::hiscores->GetAdventureRecord(2);
        std::ofstream(dir.file("after.xml")) << run.Image() << "record " << record.user_id.name << " "
                                             << record.time << " " << record.user_id.IsMine() << "\n";
        return true;
    });
    ASSERT_EQ(WaitForChild(loader), 0);

    const std::vector<std::string> before = Lines(dir.read("before.xml"));
    const std::vector<std::string> after = Lines(dir.read("after.xml"));
    ASSERT_GT(before.size(), 100u);
    ASSERT_EQ(after.size(), before.size() + 1);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "line " << i;
    EXPECT_EQ(after.back(), "record Ann 61.5 1");
    // A few fields by name, so that the image is known to hold them.
    const std::string image = XmlUnescaped(dir.read("before.xml"));
    for (const char* field : { "<_adv_level>3</_adv_level>", "<_time_left>6.450000000e+01</_time_left>",
             "<_cross_promo_hidden>1</_cross_promo_hidden>", "<n_matches>17</n_matches>" })
        EXPECT_NE(image.find(field), std::string::npos) << field;
}

// The record of a profile in the binary profiles file: its name's length and
// name, its image's length and image; empty when the file holds none.
std::string RecordOf(const std::string& file, const std::string& name)
{
    std::string head(8, '\0');
    head[0] = static_cast<char>(name.size());
    const std::size_t at = file.rfind(head + name);
    if (at == std::string::npos || file.size() - at < 16 + name.size())
        return {};
    std::uint64_t length = 0;
    std::memcpy(&length, file.data() + at + 8 + name.size(), sizeof length);
    return file.substr(at, 16 + name.size() + length);
}

// Three players of the shipped game, as the first run makes them (the trophy
// room's state holds every trophy of the room), saved as the desktop saves
// them, unscrambled. Damage in the first player's record costs no other
// player: the bytes of the images may read as records by chance (a trophy's
// name, its flag and the next name's length read as a name and an image's
// length), and none of those may take the place of the whole records after it.
// A damaged length costs nothing: the name is the one after which the record
// ends where the next whole one starts, the image is read up to that record.
TEST(SavedGameProcesses, DamageInTheFirstOfThreePlayersCostsNoOtherPlayer)
{
    TempDir dir;
    const pid_t saver = RunInChild([&dir] {
        StartUp run(dir.path(), false);
        const CXmlFile room("settings/scenes/common/trophy_room.xml", CXmlFile::file_name);
        const CXmlNodeList trophies = room.SelectNodes("//Control[@type='TROPHY']");
        if (trophies.GetLength() == 0)
            return false;
        run.game.trophy_room = std::make_unique<CTrophyRoomDialog>();
        const std::pair<const char*, std::uint32_t> players[] = { { "Ann", 3 }, { "Bob", 5 }, { "Cid", 7 } };
        for (const auto& [name, level] : players) {
            if (!data::profiles->AddUser(name, false) || !data::profiles->SetCurUser(name))
                return false;
            data::user->_adv_level = level;
            for (std::size_t i = 0; i < trophies.GetLength(); ++i)
                run.game.trophy_room->_trophies_state[trophies[i].GetAttrAsString("id", "")] = false;
            if (!SaveGameData())
                return false;
        }
        return true;
    });
    ASSERT_EQ(WaitForChild(saver), 0);
    const std::string whole = dir.read("profiles.xml");
    const std::string ann = RecordOf(whole, "Ann");
    ASSERT_FALSE(ann.empty());
    ASSERT_EQ(whole.find(ann) + ann.size() + RecordOf(whole, "Bob").size() + RecordOf(whole, "Cid").size(),
        whole.size())
        << "Ann, Bob and Cid in this order end the file";

    const struct {
        const char* name;
        std::size_t at; // in Ann's record
        std::uint64_t value;
        const char* result; // the players read, their records and levels
    } cases[] = {
        { "Ann's name length 2^62", 0, std::uint64_t(1) << 62,
            "Cid: Ann Bob Cid, Bob's record as it was, Cid's record as it was, Ann at level 3, Bob at level "
            "5, Cid at level 7" },
        { "Ann's image length 2^31 + 5", 8 + 3, (std::uint64_t(1) << 31) + 5,
            "Cid: Ann Bob Cid, Bob's record as it was, Cid's record as it was, Ann at level 3, Bob at level "
            "5, "
            "Cid at level 7" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = whole;
        std::memcpy(damaged.data() + whole.find(ann) + c.at, &c.value, sizeof c.value);
        for (const char* name : { "profiles.xml.damaged", "profiles.xml.kept" })
            std::remove(dir.file(name).c_str());
        dir.write("profiles.xml", damaged);
        const pid_t loader = RunInChild([&dir, &whole] {
            StartUp run(dir.path(), false);
            std::vector<std::string> users;
            data::profiles->GetUsers(users);
            std::ofstream result(dir.file("result.txt"));
            result << data::profiles->GetCurUser() << ":";
            for (const std::string& user : users)
                result << " " << user;
            const std::string saved = ReadDiskFile(dir.file("profiles.xml"));
            for (const char* name : { "Bob", "Cid" })
                result << ", " << name << "'s record"
                       << (RecordOf(saved, name) == RecordOf(whole, name) ? "" : " not") << " as it was";
            for (const std::string& user : users) {
                if (data::profiles->SetCurUser(user))
                    result << ", " << user << " at level " << data::user->_adv_level;
            }
            return true;
        });
        ASSERT_EQ(WaitForChild(loader), 0);
        EXPECT_EQ(dir.read("result.txt"), c.result);
        EXPECT_EQ(dir.read("profiles.xml.damaged"), damaged);
    }
}

} // namespace
} // namespace quarn::test
