/*
 * Stands in for the menu with the player's city behind it, and turns button ids into the game mode
 * to play. DoPreRun attaches the shared dialogs and city to the scene, and DoButtonPressed
 * prepares data::user, starting a level where one is needed.
 */
#include "velmora/scenes/menu/menu_placeholder_scene.h"

#include "velmora/city/common_city.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/common_dialogs.h"

// Returns a plain new object: the caller takes ownership.
CMenuPlaceholderScene* CMenuPlaceholderScene::Create(
    const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city)
{
    return new CMenuPlaceholderScene(dialogs, city);
}

CMenuPlaceholderScene::CMenuPlaceholderScene(
    const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city)
    : CPlaceholderScene("Menu")
    , _common_dialogs(dialogs)
    , _common_city(city)
{
}

CMenuPlaceholderScene::~CMenuPlaceholderScene() = default;

void CMenuPlaceholderScene::InheritMusic(const quarn::channel_handle& channel)
{
    _inherited_music = channel;
}

void CMenuPlaceholderScene::DoPreRun()
{
    CPlaceholderScene::DoPreRun();
    if (_common_dialogs) {
        _common_dialogs->AttachToScene(this);
        _common_dialogs->ApplyUser();
    }
    // The player's city stands behind the menu.
    if (_common_city) {
        _common_city->AttachToScene(this);
        _common_city->Show();
        _common_city->AllowConstructionInfo(true);
    }
}

// The handle from InheritMusic holds the inherited channel until its volume has reached 0, then
// lets go of it.
bool CMenuPlaceholderScene::DoUpdateAfterWidgets(float dt)
{
    if (_inherited_music && _inherited_music->GetVolume() == 0)
        _inherited_music = quarn::channel_handle();
    return CPlaceholderScene::DoUpdateAfterWidgets(dt);
}

void CMenuPlaceholderScene::DoButtonPressed(const std::string& id)
{
    if (!data::user.avail())
        return;
    CUser& user = *data::user;
    if (id == "ID_PLAY") {
        user.StartAdventure();
        user.SetGameMode(GM_ADVENTURE, BD_NONE);
    } else if (id == "ID_PLAY_TOURNEY") {
        // A tourney already being played is kept, and StartTourney runs only without one; blitz
        // likewise calls StartBlitz only when GetLevel gives 0xFFFFFFFF.
        user.SetGameMode(GM_TOURNEY, BD_NONE);
        if (!user.HasPlayingLevel(GM_TOURNEY, BD_NONE))
            user.StartTourney(0xFFFFFFFFu);
    } else if (id == "ID_PLAY_BLITZ") {
        user.SetGameMode(GM_BLITZ, BD_NONE);
        user.SetBlitzDifficulty(BD_EASY);
        if (user.GetLevel(GM_BLITZ, BD_EASY) == 0xFFFFFFFFu)
            user.StartBlitz(false, BD_EASY);
    } else if (id == "ID_PLAY_EXTRAS") {
        user.StartExtras();
        user.SetGameMode(GM_EXTRAS, BD_NONE);
    }
}
