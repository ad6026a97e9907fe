/*
 * Passes main-button presses and releases on its rectangle to the event receiver, and takes
 * pointer input but no keyboard.
 */
#include "velmora/widgets/controls/gui_area.h"

CGuiArea::CGuiArea(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, quarn::keyboard_none, quarn::mouse_input_pointer)
{
    DesignModeInit(&node);
}

std::string CGuiArea::DesignModeGetDesc(const quarn::CXmlNode*) const
{
    return "area control";
}

quarn::core::rect2<float> CGuiArea::DesignModeGetRect() const
{
    return { GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight() };
}

void CGuiArea::DoPressMainButton()
{
    if (IsMouseOver() && GetEventReceiver())
        GetEventReceiver()->OnControlDown(this);
}

void CGuiArea::DoReleaseMainButton()
{
    // Unlike a press, a release is reported without asking where the pointer is, so the receiver
    // can end what the press began.
    if (GetEventReceiver())
        GetEventReceiver()->OnControlUp(this);
}
