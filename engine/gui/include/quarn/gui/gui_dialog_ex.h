#pragma once

#include "quarn/gui/gfx_transformer.h"
#include "quarn/gui/gui_dialog.h"

#include <memory>

namespace quarn {

// The dialog that opens and closes with a key-framed transformation of itself
// and all its controls: one reversible "Transformation" (played forward to open,
// backward to close), or separate "OpeningTransformation" and
// "ClosingTransformation" elements, either optional. Without one the dialog
// opens or closes at once.
class CGuiDialogEx : public CGuiDialog {
public:
    CGuiDialogEx(const CXmlNode& node, IGuiEventReceiver* receiver, WidgetViewState view_state);
    // Shares the source's transformers.
    CGuiDialogEx(const CGuiDialogEx& other);

    void LoadTransforms(const CXmlNode& node);
    // Open, except while closing: a reversible dialog turns its animation back
    // from where it is, any other ignores the call.
    void OpenEx();
    // Close, except while opening: a reversible dialog turns its animation back,
    // any other ignores the call.
    void CloseEx();

    bool IsReversible() const { return _reversible; }
    const std::shared_ptr<CGfxTransformer>& GetOpeningTransformer() const { return _opening; }
    const std::shared_ptr<CGfxTransformer>& GetClosingTransformer() const { return _closing; }

    // Closing, the dialog is still met where it stood open and where its last
    // frame showed it, at any alpha above nothing: it takes no input, and what
    // lies under it gets none through it until it has faded out. Faded out or
    // closed, it is met where it stood until the frame drawn without it has been
    // shown.
    bool TestMouseOver(const core::point2<float>& point) const override;
    // Not closed, nor standing faded out to nothing in its transformation.
    bool IsShown() const override;

protected:
    bool DoOpening() override;
    bool DoClosing() override;
    // Advances the running transformation and sets the transform for the frame;
    // an ended one finishes the opening or closing.
    void DoPreRender() override;
    void DoPostRender() override;
    std::shared_ptr<AWidget> DoClone() const override;

private:
    // The transformer of the transition in progress; null when none.
    CGfxTransformer* Active() const;

    std::shared_ptr<CGfxTransformer> _opening;
    std::shared_ptr<CGfxTransformer> _closing;
    bool _reversible = false;
};

} // namespace quarn
