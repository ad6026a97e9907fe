#include "quarn/gui/gui_control.h"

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

CGuiControl::CGuiControl(const CGuiControl& other)
    : AWidget(other)
    , _receiver(other._receiver)
{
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
