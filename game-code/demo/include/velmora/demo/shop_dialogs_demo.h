#pragma once

#include "quarn/gui/scene.h"

#include <memory>

namespace quarn {
class CGuiDialogEx;
class CSprite;
} // namespace quarn
class CBottomShopPanel;
class CPlanBuildDialog;

// The shop's bottom panel and plan build dialog hosted on their own until the
// shop scene stands (velmora --shop-dialogs): a research button opens the
// plan's puzzle, which the mouse solves; a finished plan is researched, a buy
// button builds the construction with the player's resources, and once the
// four are built the next-level button opens the next epoch. The player starts
// rich, in memory only.
class CShopDialogsDemo : public quarn::AScene {
public:
    // The scene as the shell runs one: initialised and opened.
    static std::shared_ptr<CShopDialogsDemo> Create();

    CShopDialogsDemo();
    ~CShopDialogsDemo() override;

protected:
    bool DoInit() override;
    void DoDestroy() override;
    bool DoUpdateAfterWidgets(float dt) override;
    void DoRender() override;

private:
    void Buy(std::uint32_t index);

    std::shared_ptr<quarn::CSprite> _background;
    std::shared_ptr<quarn::CGuiDialogEx> _plan_help;
    std::shared_ptr<quarn::CGuiDialogEx> _construction_help;
    std::shared_ptr<CBottomShopPanel> _panel;
    std::shared_ptr<CPlanBuildDialog> _plan;
};
