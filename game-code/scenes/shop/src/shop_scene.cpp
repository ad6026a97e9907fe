#include "velmora/scenes/shop/shop_scene.h"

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
