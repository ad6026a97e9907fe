#include "scenes/game/game_placeholder_scene.h"

CGamePlaceholderScene* CGamePlaceholderScene::Create(const std::shared_ptr<CCommonDialogs>& dialogs)
{
    return new CGamePlaceholderScene(dialogs);
}

CGamePlaceholderScene::CGamePlaceholderScene(const std::shared_ptr<CCommonDialogs>& dialogs)
    : CPlaceholderScene("Game")
    , _common_dialogs(dialogs)
{
}

CGamePlaceholderScene::~CGamePlaceholderScene() = default;
