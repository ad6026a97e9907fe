#pragma once

#include "fake_game.h"
#include "fake_store.h"
#include "game_rig.h"
#include "quarn/registry/kernel.h"
#include "recording_log.h"
#include "scoped_slot.h"
#include "temp_dir.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profile_serializer.h"
#include "velmora/model/user/user_profiles.h"

#include <string>

namespace quarn::test {

// A small game with its real saved data: settings, chips and rules from
// memory; the save folder a fresh folder on disk; the log recorded. The
// player, the chips table and the rules exist; the profiles store is made by
// the test (after it has prepared the file) with MakeProfiles, and bound to
// the fake game with Bind.
class SaveRig {
public:
    static constexpr const char* k_settings = R"(<GameSettings>
        <Common n_total_levels="30" start_adventure_level="1" finish_adventure_level="10"
          start_tourney_level="11" finish_tourney_level="15" start_blitz_level="16" finish_blitz_level="20"
          start_extras_level="21" finish_extras_level="30" start_lives="3"/>
        <Adventure/><Blitz/>
        <Tourney><Levels><Level button_id="ID_LEVEL_1" level="1" gold_time="60" silver_time="90" bronze_time="120"/>
          <Level button_id="ID_LEVEL_2" level="2" gold_time="60" silver_time="90" bronze_time="120"/></Levels>
          <AutoHiscores results_per_level="3"/></Tourney>
      </GameSettings>)";
    static constexpr const char* k_chips = R"(<Balls>
        <Ball type="1" available="true" score="10"><ResCredit type="1" amount="5"/></Ball>
        <Ball type="2" available="true" score="10"/>
        <Ball type="3" available="false" score="10"><ResCredit type="2" amount="5"/></Ball>
        <BonusBall type="21" available="true" score="20"><ResCredit type="10" amount="10"/>
          <ResRange min_amount="0" max_amount="50"/></BonusBall>
      </Balls>)";
    static constexpr const char* k_rules = R"(<UserEvents>
        <UserEvent id="B_TROPHY" mode="any" available_by_default="true">
          <If type="IF_PLAYER_COMPLETE_LEVELS" amount="2"/>
          <Then type="THEN_PLAYER_ADD_TROPHY" id="B_TROPHY"/>
          <Then type="THEN_SHOW_HINT" id="HINT_INFO" page="3" scene="Game"/></UserEvent>
        <UserEvent id="A_GIFT" mode="any" available_by_default="true">
          <If type="IF_PLAYER_GET_SCORE" amount="100"/>
          <Then type="THEN_SHOW_TUTORIAL" id="HINT_ARROW" page="1" scene="Game"/></UserEvent>
        <UserEvent id="C_LATER" mode="adventure" lifespan="game">
          <If type="IF_GAME_SHOP_ENTER"/></UserEvent>
      </UserEvents>)";

    // rules: the user events' table, chips the chips' (the rig's own small ones unless given).
    explicit SaveRig(const std::string& rules = k_rules, const std::string& chips = k_chips)
    {
        rig.files.AddFile("settings/scenes/game/game_settings.xml", k_settings);
        rig.files.AddFile("settings/scenes/game/game_balls.xml", chips);
        rig.files.AddFile("settings/user_events.xml", rules);
        InitGameSettingsStage();
        InitPlayerStage();
        InitChipsStage();
        InitUserEventsStage();
    }

    std::string ProfilesPath() const { return dir.file("profiles.xml"); }
    // The game's store (binary) over ProfilesPath().
    void MakeProfiles(SaveDataHook encode = nullptr, SaveDataHook decode = nullptr)
    {
        data::DestroyProfiles();
        data::CreateProfiles(ProfilesPath(), encode, decode);
    }
    // The store over the same file, bound to the game and with the current profile loaded.
    void Bind()
    {
        data::profiles->Init(game);
        data::profiles->LoadCurUser();
    }
    CUserProfiles& profiles() { return *data::profiles; }

    TempDir dir;
    RecordingLog log;
    FakeGame game; // outlives the store, which holds it

private:
    FakeStore _store { dir.path() };
    ScopedSlot<kernel::layer, IStore> _store_slot { kernel::store, &_store };
    ScopedSlot<kernel::layer, ILog> _log_slot { kernel::log, &log };

public:
    GameRig rig;
};

} // namespace quarn::test
