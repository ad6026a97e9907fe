#include "velmora/scenes/menu/menu_placeholder_scene.h"

#include "velmora/city/common_city.h"
#include "velmora/scenes/common/common_dialogs.h"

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

bool CMenuPlaceholderScene::DoUpdateAfterWidgets(float dt)
{
    if (_inherited_music && _inherited_music->GetVolume() == 0)
        _inherited_music = quarn::channel_handle();
    return CPlaceholderScene::DoUpdateAfterWidgets(dt);
}
