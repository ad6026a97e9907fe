#include "quarn/gui/gui_dialog_ex.h"

#include "quarn/systems/design_mode.h"
#include "quarn/xml/xml_node.h"

namespace quarn {

CGuiDialogEx::CGuiDialogEx(const CXmlNode& node, IGuiEventReceiver* receiver, WidgetViewState view_state)
    : CGuiDialog(node, receiver, view_closed)
{
    LoadTransforms(node);
    if (view_state == view_open)
        InstantOpen();
}

CGuiDialogEx::CGuiDialogEx(const CGuiDialogEx& other)
    : CGuiDialog(other)
    , _opening(other._opening)
    , _closing(other._closing)
    , _reversible(other._reversible)
{
}

void CGuiDialogEx::LoadTransforms(const CXmlNode& node)
{
    const CXmlNode both = node.SelectFirstNode("Transformation");
    if (both.IsValid()) {
        _opening = std::make_shared<CGfxTransformer>(both);
        _closing.reset();
        _reversible = true;
        return;
    }
    _reversible = false;
    const CXmlNode opening = node.SelectFirstNode("OpeningTransformation");
    _opening = opening.IsValid() ? std::make_shared<CGfxTransformer>(opening) : nullptr;
    const CXmlNode closing = node.SelectFirstNode("ClosingTransformation");
    _closing = closing.IsValid() ? std::make_shared<CGfxTransformer>(closing) : nullptr;
}

void CGuiDialogEx::OpenEx()
{
    if (GetViewState() == view_closing) {
        if (!_reversible)
            return;
        FinishClosing();
    }
    Open();
}

void CGuiDialogEx::CloseEx()
{
    if (GetViewState() == view_opening) {
        if (!_reversible)
            return;
        FinishOpening();
    }
    Close();
}

bool CGuiDialogEx::DoOpening()
{
    if (!_opening)
        return false;
    if (_reversible && _opening->IsPlaying())
        _opening->Revert();
    else
        _opening->Start(CGfxTransformer::forward);
    return true;
}

bool CGuiDialogEx::DoClosing()
{
    if (_reversible) {
        if (_opening->IsPlaying())
            _opening->Revert();
        else
            _opening->Start(CGfxTransformer::backward);
        return true;
    }
    if (!_closing)
        return false;
    _closing->Start(CGfxTransformer::forward);
    return true;
}

bool CGuiDialogEx::TestMouseOver(const core::point2<float>& point) const
{
    if (GetViewState() != view_closing || DesignModeIsEnabled())
        return CGuiDialog::TestMouseOver(point);
    const CGfxTransformer* transformer = Active();
    if (!transformer || !transformer->IsPlaying())
        return CGuiDialog::TestMouseOver(point);
    if (transformer->GetAlpha() <= 0.0f)
        return StillOnScreen() && Contains(point);
    // Where it stood as well as where it is drawn: a second click on one of its
    // buttons meets it however far it has shrunk or swung away from the pointer,
    // at any frame rate, until it has faded out.
    return Contains(point) || Contains(transformer->Untransform(point));
}

bool CGuiDialogEx::IsShown() const
{
    const CGfxTransformer* transformer = Active();
    return !IsClosed() && !(transformer && transformer->IsPlaying() && transformer->GetAlpha() <= 0.0f);
}

CGfxTransformer* CGuiDialogEx::Active() const
{
    switch (GetViewState()) {
    case view_opening:
        return _opening.get();
    case view_closing:
        return _reversible ? _opening.get() : _closing.get();
    default:
        return nullptr;
    }
}

void CGuiDialogEx::DoPreRender()
{
    CGfxTransformer* transformer = Active();
    if (!transformer)
        return;
    const bool opening = GetViewState() == view_opening;
    if (transformer->Update()) {
        transformer->On();
    } else if (opening) {
        FinishOpening();
    } else {
        FinishClosing();
    }
}

void CGuiDialogEx::DoPostRender()
{
    if (CGfxTransformer* transformer = Active())
        transformer->Off();
}

std::shared_ptr<AWidget> CGuiDialogEx::DoClone() const
{
    return std::make_shared<CGuiDialogEx>(*this);
}

} // namespace quarn
