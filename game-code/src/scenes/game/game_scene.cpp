#include "scenes/game/game_scene.h"

CGameScene* CGameScene::Create(const std::shared_ptr<CCommonDialogs>& dialogs)
{
    return new CGameScene(dialogs);
}

CGameScene::CGameScene(const std::shared_ptr<CCommonDialogs>& dialogs)
    : CPlaceholderScene("Game")
    , _common_dialogs(dialogs)
{
}

CGameScene::~CGameScene() = default;
