/*
 * Builds the global game data in separate stages and tears it down again. The settings stages read
 * XML files into the data holders, while the profiles and hiscores stages work on saved data and
 * get their encode and decode hooks from SaveDataHooks. SaveGameData writes the current user and
 * the hiscores, and DestroyGameDataStages releases what the stages created.
 */
#include "velmora/board/game_data_stages.h"

#include "quarn/registry/engine.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "velmora/board/bonuses/bonus_data.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/save_file.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"

namespace {

const char* const k_game_settings = "settings/scenes/game/game_settings.xml";
const char* const k_profiles_file = "profiles.xml";

// A missing values registry counts as off, just like an unknown name, and a nonzero number counts
// as on.
bool IsSwitchOn(const char* name)
{
    return quarn::engine::values.available() && quarn::engine::values->FindVal<int>(name, 0) != 0;
}

} // namespace

void InitGameSettingsStage()
{
    const quarn::CXmlFile document(k_game_settings, quarn::CXmlFile::file_name);
    const quarn::CXmlNode settings = document.SelectFirstNode("GameSettings");
    data::game::CreateCommonData(settings.SelectFirstNode("Common"));
    data::game::CreateAdventureData(settings.SelectFirstNode("Adventure"));
    data::game::CreateBlitzData(settings.SelectFirstNode("Blitz"));
    data::game::CreateTourneyData(settings.SelectFirstNode("Tourney"));
    // The frame tiles of the board's tuning take their looks from the views when a level loads.
    CGameField::LoadSettings(settings.SelectFirstNode("Common"));
    data::game::CreateChipsViewData("settings/scenes/game/field_balls.xml");
    data::game::CreateTilesViewData("settings/scenes/game/field_tiles.xml");
    data::game::CreateLocksViewData("settings/scenes/game/field_locks.xml");
    data::game::CreateFreezesViewData("settings/scenes/game/field_freezes.xml");
    data::shop::CreateEpochsData("settings/scenes/shop/epochs.xml");
}

void SaveDataHooks(SaveDataHook& encode, SaveDataHook& decode)
{
    // The two directions are switched separately. With encrypt_save_data at 1 and
    // decrypt_load_data at 0, plain files are read and then written back through CryptXor. A null
    // hook stands for no conversion.
    encode = IsSwitchOn("encrypt_save_data") ? &CryptXor : nullptr;
    decode = IsSwitchOn("decrypt_load_data") ? &CryptXor : nullptr;
}

void InitProfilesStage()
{
    SaveDataHook encode = nullptr;
    SaveDataHook decode = nullptr;
    SaveDataHooks(encode, decode);
    data::CreateProfiles(SaveFolderFile(k_profiles_file), encode, decode);
}

void InitPlayerStage()
{
    data::CreateUser();
}

void InitChipsStage()
{
    data::game::CreateChipsData("settings/scenes/game/game_balls.xml");
    data::game::CreateBonusData("settings/scenes/game/bonuses.xml");
}

void InitUserEventsStage()
{
    data::CreateUserEvents();
}

void InitHiscoresStage()
{
    SaveDataHook encode = nullptr;
    SaveDataHook decode = nullptr;
    SaveDataHooks(encode, decode);
    data::CreateHighscores(encode, decode);
}

bool SaveGameData()
{
    bool ok = true;
    // Having no current user is not a failure: the user part is skipped and ok stays true.
    if (data::profiles.avail() && !data::profiles->GetCurUser().empty())
        ok = data::profiles->SaveCurUser();
    // Save stands before ok in the condition, so the hiscores are still written after the user
    // failed to save, and the result stays false in that case.
    if (data::hiscores.avail())
        ok = data::hiscores->Save() && ok;
    return ok;
}

// Saves nothing by calling SaveGameData, so unsaved progress has to be written before this runs.
void DestroyGameDataStages()
{
    data::DestroyUserEvents();
    data::DestroyHighscores();
    data::DestroyProfiles();
    data::DestroyUser();
    data::shop::DestroyEpochsData();
    data::game::DestroyChipsData();
    data::game::DestroyLocksViewData();
    data::game::DestroyFreezesViewData();
    data::game::DestroyTilesViewData();
    data::game::DestroyBonusData();
    data::game::DestroyChipsViewData();
    data::game::DestroyCommonData();
    data::game::DestroyAdventureData();
    data::game::DestroyBlitzData();
    data::game::DestroyTourneyData();
}
