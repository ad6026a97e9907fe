/*
 * Builds the game's data from its settings files and drops it again at the end. The three stage
 * functions lean on data made by earlier ones, so they must run in the order settings, player,
 * chips. DestroyGameDataStages is their counterpart and also drops the epochs data, which none of
 * the three makes.
 */
#include "app/game_data_stages.h"

#include "quarn/xml/xml_file.h"
#include "scenes/game/depots/game_data.h"
#include "scenes/game/gamefield/game_field.h"
#include "scenes/shop/epochs_data.h"
#include "user/user_data.h"

namespace {

const char* const k_game_settings = "settings/scenes/game/game_settings.xml";

} // namespace

void InitGameSettingsStage()
{
    // The nodes below are read from this document, so it stays in scope until the last of them has
    // been used.
    const quarn::CXmlFile document(k_game_settings, quarn::CXmlFile::file_name);
    const quarn::CXmlNode settings = document.SelectFirstNode("GameSettings");
    data::game::CreateCommonData(settings.SelectFirstNode("Common"));
    data::game::CreateAdventureData(settings.SelectFirstNode("Adventure"));
    data::game::CreateBlitzData(settings.SelectFirstNode("Blitz"));
    data::game::CreateTourneyData(settings.SelectFirstNode("Tourney"));
    data::game::CreateChipsViewData("settings/scenes/game/field_balls.xml");
    data::game::CreateTilesViewData("settings/scenes/game/field_tiles.xml");
    data::game::CreateLocksViewData("settings/scenes/game/field_locks.xml");
    data::game::CreateFreezesViewData("settings/scenes/game/field_freezes.xml");
    // The board's tuning, after the views its frame tiles take their looks from.
    CGameField::LoadSettings(settings.SelectFirstNode("Common"));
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

void DestroyGameDataStages()
{
    // The player goes first: it was made after the common rules and the views, so it is gone
    // before they are dropped.
    data::DestroyUser();
    data::shop::DestroyEpochsData();
    data::game::DestroyBonusData();
    data::game::DestroyChipsData();
    data::game::DestroyLocksViewData();
    data::game::DestroyFreezesViewData();
    data::game::DestroyTilesViewData();
    data::game::DestroyChipsViewData();
    data::game::DestroyCommonData();
    data::game::DestroyAdventureData();
    data::game::DestroyBlitzData();
    data::game::DestroyTourneyData();
}
