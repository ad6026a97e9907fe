#pragma once

#include "app/placeholder_scene.h"

#include <memory>

class CCommonDialogs;

// The scene a level is played in; for now a placeholder leading to the city,
// the menu (after a level or without one) and the shop.
class CGameScene : public CPlaceholderScene {
public:
    static CGameScene* Create(const std::shared_ptr<CCommonDialogs>& dialogs);

    explicit CGameScene(const std::shared_ptr<CCommonDialogs>& dialogs);
    ~CGameScene() override;

private:
    std::shared_ptr<CCommonDialogs> _common_dialogs;
};
