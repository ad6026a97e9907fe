#pragma once

#include "quarn/gui/gui_event_receiver.h"
#include "quarn/gui/gui_hint_listener.h"
#include "quarn/gui/gui_hinter.h"
#include "quarn/gui/resultable.h"
#include "quarn/gui/stack_cover.h"
#include "quarn/gui/widget_container.h"

#include <memory>
#include <string>

namespace quarn {

// A container built from an XML node whose "Control" children become controls
// through the control-kind registry. It receives its controls' events unless
// another receiver is given, shows hints for held controls, and reports an
// integer result. Its own rectangle is not read from the node: its owner may set
// it; while it is empty, the dialog is hit only where a control is (or
// everywhere while it is modal).
class CGuiDialog : public AWidgetContainer,
                   public AResultable,
                   public IGuiEventReceiver,
                   public IGuiHintListener {
public:
    // receiver: where the controls report; null makes the dialog receive them.
    // Opened at once when view_state is open.
    CGuiDialog(const CXmlNode& node, IGuiEventReceiver* receiver, WidgetViewState view_state);
    // The container's copy (controls cloned) with result 0, the loaded flag, the
    // receiver and the hints; controls that reported to the source, also those on
    // the pages of a page control, report to the copy.
    CGuiDialog(const CGuiDialog& other);
    ~CGuiDialog() override;

    // Replaces every control by those of the node.
    void Create(const CXmlNode& node);
    // "id", "order", "modal", then one control per "Control" child in document
    // order. A control the registry cannot make, or one without a "type", is
    // logged and left out. False for an invalid node.
    bool Load(const CXmlNode& node);
    // Detaches every control.
    void Destroy();
    bool IsLoaded() const { return _loaded; }
    std::shared_ptr<CGuiDialog> Clone() const;

    IGuiEventReceiver* GetEventReceiver() const { return _receiver; }
    CGuiHinter& GetHinter() { return _hinter; }

    // The container's update and render, then the hint's (also while closed);
    // a modal dialog over another one dims the game area first.
    bool Update(float dt) override;
    void Render() override;

    // Holding a control shows its hint; leaving it hides the hint.
    void OnControlMouseHold(CGuiControl* control) override;
    void OnControlMouseLeave(CGuiControl* control) override;
    // A hint has just opened; a derived dialog fills in or places it.
    void OnShowGuiHint(const std::string&, std::shared_ptr<CGuiDialogEx>) override { }

protected:
    bool DoUpdate(float) override { return true; }
    void DoRender() override { }
    // Only inside the rectangle its owner gave it.
    bool DoContains(float x, float y) const override;
    std::shared_ptr<AWidget> DoClone() const override;

private:
    // Controls anywhere under the container, and dialogs made to hand on their
    // receiver, that report to from report to to.
    static void Retarget(
        const AWidgetContainer& container, const IGuiEventReceiver* from, IGuiEventReceiver* to);

    bool _loaded = false;
    IGuiEventReceiver* _receiver;
    CGuiHinter _hinter;
    CStackCover _cover;
};

} // namespace quarn
