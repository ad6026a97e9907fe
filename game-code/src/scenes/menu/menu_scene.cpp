#include "scenes/menu/menu_scene.h"

CMenuScene* CMenuScene::Create(
    const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city)
{
    return new CMenuScene(dialogs, city);
}

CMenuScene::CMenuScene(
    const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city)
    : CPlaceholderScene("Menu")
    , _common_dialogs(dialogs)
    , _common_city(city)
{
}

CMenuScene::~CMenuScene() = default;

void CMenuScene::InheritMusic(const quarn::channel_handle& channel)
{
    _inherited_music = channel;
}

bool CMenuScene::DoUpdateAfterWidgets(float dt)
{
    if (_inherited_music && _inherited_music->GetVolume() == 0)
        _inherited_music = quarn::channel_handle();
    return CPlaceholderScene::DoUpdateAfterWidgets(dt);
}
