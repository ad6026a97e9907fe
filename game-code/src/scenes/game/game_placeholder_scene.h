#pragma once

#include "app/placeholder_scene.h"

#include <memory>

class CCommonDialogs;

// The scene a level is played in until its own scene stands (CGameScene holds
// what a profile saves of it): a placeholder leading to the city, the menu
// (after a level or without one) and the shop.
class CGamePlaceholderScene : public CPlaceholderScene {
public:
    static CGamePlaceholderScene* Create(const std::shared_ptr<CCommonDialogs>& dialogs);

    explicit CGamePlaceholderScene(const std::shared_ptr<CCommonDialogs>& dialogs);
    ~CGamePlaceholderScene() override;

private:
    std::shared_ptr<CCommonDialogs> _common_dialogs;
};
