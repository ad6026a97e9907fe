#pragma once

#include "velmora/widgets/placeholder_scene.h"

#include <memory>

class CBoardHost;
class CCommonDialogs;

// The scene a level is played in until its own scene stands (CGameScene holds
// what a profile saves of it): the hosted board plays the player's adventure
// level, and the placeholder's buttons beside it lead to the city, the menu
// (after a level or without one) and the shop. The level stays on the board
// while the player visits another scene.
class CGamePlaceholderScene : public CPlaceholderScene {
public:
    static CGamePlaceholderScene* Create(const std::shared_ptr<CCommonDialogs>& dialogs);

    explicit CGamePlaceholderScene(const std::shared_ptr<CCommonDialogs>& dialogs);
    ~CGamePlaceholderScene() override;

    // Null until the scene is first entered with the game's data standing.
    CBoardHost* GetBoard() const { return _board.get(); }

protected:
    void DoDestroy() override;
    void DoPreRun() override;
    bool DoUpdate(float dt) override;
    void DoRender() override;

private:
    std::shared_ptr<CCommonDialogs> _common_dialogs;
    std::unique_ptr<CBoardHost> _board;
};
