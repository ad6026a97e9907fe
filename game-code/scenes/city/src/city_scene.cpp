#include "velmora/scenes/city/city_scene.h"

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
