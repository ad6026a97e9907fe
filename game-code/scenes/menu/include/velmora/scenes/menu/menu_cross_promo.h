#pragma once

#include <memory>

namespace quarn {
class AWidget;
class AWidgetContainer;
class CXmlNode;
} // namespace quarn

class CCrossPromoDialog;
class CCrossPromoPanel;

// The main menu's part of the cross-promotion: the banner and its folded
// panel, which of the two shows, and new content taken in. Nothing is built
// and every call does nothing while the service is disabled.
class CMenuCrossPromo {
public:
    // hidden: the player's folded flag, kept with the profile; null keeps one here.
    explicit CMenuCrossPromo(bool* hidden);
    ~CMenuCrossPromo();
    CMenuCrossPromo(const CMenuCrossPromo&) = delete;
    CMenuCrossPromo& operator=(const CMenuCrossPromo&) = delete;

    // Builds the banner and panel from the menu's "Dialogs" node into the scene.
    void Init(const quarn::CXmlNode& dialogs, quarn::AWidgetContainer& scene);
    // Shows the banner, or the panel when folded; only with content and a network.
    void Open();
    void Close();
    void InstantClose();
    void Precache();
    // The banner or panel is opening or closing.
    bool IsBusy() const;
    // The pointer is over the banner or panel.
    bool IsMouseOver() const;
    // New content arrived (observer event 600).
    void OnUpdated() { _updated = true; }
    // Once a frame in the main menu: new content, the banner's and panel's codes.
    void Process();

    const std::shared_ptr<CCrossPromoDialog>& GetDialog() const { return _dialog; }
    const std::shared_ptr<CCrossPromoPanel>& GetPanel() const { return _panel; }
    bool IsReady() const { return _ready; }

private:
    std::shared_ptr<CCrossPromoDialog> _dialog;
    std::shared_ptr<CCrossPromoPanel> _panel;
    bool _ready = false;
    bool _updated = false;
    bool _own_hidden = false;
    bool* _hidden;
};
