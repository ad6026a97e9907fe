/*
 * Links GUI controls to an event receiver and turns mouse events into calls on it. Derived
 * controls call the Report methods from their own button handlers, while enter, leave and hold are
 * passed on from here. The receiver may be null, in which case events are dropped; it is a bare
 * pointer that is not freed here, so it must outlive the control's use of it.
 */
#include "quarn/gui/gui_control.h"

#include "quarn/kernel/mouse.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_node.h"

namespace quarn {

CGuiControl::CGuiControl(
    const CXmlNode& node, IGuiEventReceiver* receiver, KeyboardInputType keyboard, MouseInputType mouse)
    : AWidget(node, keyboard, mouse, view_open)
    , _receiver(receiver)
    , _mouse_transparency(node.GetAttrAsInt("mouse_transparency", 0))
{
}

CGuiControl::CGuiControl(IGuiEventReceiver* receiver, KeyboardInputType keyboard, MouseInputType mouse)
    : AWidget(keyboard, mouse, view_open)
    , _receiver(receiver)
{
}

// The copy reports to the same receiver as its source.
CGuiControl::CGuiControl(const CGuiControl& other)
    : AWidget(other)
    , _receiver(other._receiver)
{
}

bool CGuiControl::IsPointerOver() const
{
    return kernel::mouse.available() && Contains(kernel::mouse->GetPos());
}

void CGuiControl::ReportDown()
{
    if (_receiver)
        _receiver->OnControlDown(this);
}

void CGuiControl::ReportUpAndClick()
{
    if (!_receiver)
        return;
    // Up comes first, and click follows only if the pointer is still over the control: press, drag
    // off and release gives an up with no click. The control must survive OnControlUp, since it is
    // used again afterwards.
    _receiver->OnControlUp(this);
    if (IsPointerOver())
        _receiver->OnControlClick(this);
}

void CGuiControl::ReportDownAux()
{
    if (_receiver)
        _receiver->OnControlDownAux(this, btn::second);
}

void CGuiControl::ReportUpAndClickAux()
{
    if (!_receiver)
        return;
    _receiver->OnControlUpAux(this, btn::second);
    if (IsPointerOver())
        _receiver->OnControlClickAux(this, btn::second);
}

// With word "image", attr "sprite" and value "sky" this gives image sprite="sky"; a null node or
// an empty value leaves just the word.
std::string CGuiControl::DescribeAttr(const char* word, const CXmlNode* node, const char* attr)
{
    std::string desc = word;
    if (node) {
        const std::string value = node->GetAttrAsString(attr, "");
        if (!value.empty())
            desc += std::string(" ") + attr + "=\"" + value + "\"";
    }
    return desc;
}

void CGuiControl::DoEnterMouse()
{
    if (_receiver)
        _receiver->OnControlMouseEnter(this);
}

void CGuiControl::DoLeaveMouse()
{
    if (_receiver)
        _receiver->OnControlMouseLeave(this);
}

void CGuiControl::DoHoldMouse()
{
    if (_receiver)
        _receiver->OnControlMouseHold(this);
}

} // namespace quarn
