#include "velmora/scenes/shop/shop_scene.h"

#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/pause_dialog.h"

CShopScene* CShopScene::Create(
    const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city)
{
    return new CShopScene(dialogs, city);
}

CShopScene::CShopScene(
    const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city)
    : CPlaceholderScene("Shop")
    , _common_dialogs(dialogs)
    , _common_city(city)
{
}

CShopScene::~CShopScene() = default;

void CShopScene::DoPreRun()
{
    CPlaceholderScene::DoPreRun();
    if (!_common_dialogs)
        return;
    _common_dialogs->AttachToScene(this);
    if (_common_dialogs->_pause_dialog)
        _common_dialogs->_pause_dialog->TuneFor(GM_ADVENTURE);
}
