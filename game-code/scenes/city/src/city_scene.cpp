#include "velmora/scenes/city/city_scene.h"

#include "velmora/city/common_city.h"

CCityScene* CCityScene::Create(const std::shared_ptr<CCommonCity>& city)
{
    return new CCityScene(city);
}

CCityScene::CCityScene(const std::shared_ptr<CCommonCity>& city)
    : CPlaceholderScene("City")
    , _common_city(city)
{
}

CCityScene::~CCityScene() = default;

void CCityScene::DoPreRun()
{
    CPlaceholderScene::DoPreRun();
    if (_common_city) {
        _common_city->AttachToScene(this);
        _common_city->Show();
        _common_city->AllowConstructionInfo(true);
    }
}
