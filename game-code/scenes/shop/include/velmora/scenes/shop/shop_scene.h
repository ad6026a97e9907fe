#pragma once

#include "velmora/widgets/placeholder_scene.h"

#include <memory>

class CCommonCity;
class CCommonDialogs;

// The shop; for now a placeholder leading to the city, the menu and the game.
class CShopScene : public CPlaceholderScene {
public:
    static CShopScene* Create(
        const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city);

    CShopScene(const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city);
    ~CShopScene() override;

protected:
    // Takes the common dialogs, the pause tuned for the adventure.
    void DoPreRun() override;

private:
    std::shared_ptr<CCommonDialogs> _common_dialogs;
    std::shared_ptr<CCommonCity> _common_city;
};
