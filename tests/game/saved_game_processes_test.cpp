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

#include <boost/archive/xml_oarchive.hpp>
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
// data in a save folder on disk, scrambled, and a fake game object.
class StartUp {
public:
    explicit StartUp(const std::string& folder)
        : _store(folder)
    {
        rig.SetValue("encrypt_save_data", 1);
        rig.SetValue("decrypt_load_data", 1);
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

} // namespace
} // namespace quarn::test
