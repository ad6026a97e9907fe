#pragma once

#include "quarn/kernel/mouse.h"

#include <string>

namespace quarn {

class AGuiBaseButton;
class CGuiButtonGroup;
class CGuiCheckBox;
class CGuiControl;
class CGuiListBox;
class CGuiTextEdit;
class CGuiTrackBar;

// What controls tell their owner. Every handler does nothing by default; a
// receiver overrides those it needs. A control holds one receiver, fixed when it
// is made; the receiver must outlive the control or own it.
class IGuiEventReceiver {
public:
    // The pointer entered, left, or has been held on the control for its hold delay.
    virtual void OnControlMouseEnter(CGuiControl*) { }
    virtual void OnControlMouseLeave(CGuiControl*) { }
    virtual void OnControlMouseHold(CGuiControl*) { }
    // The main button went down on the control, up over or off it, and up while
    // still inside it (after OnControlUp).
    virtual void OnControlDown(CGuiControl*) { }
    virtual void OnControlUp(CGuiControl*) { }
    virtual void OnControlClick(CGuiControl*) { }
    // A lock or radio button became pressed-and-held, or was released from it.
    virtual void OnButtonLock(AGuiBaseButton*) { }
    virtual void OnButtonUnlock(AGuiBaseButton*) { }
    // The same three with another button.
    virtual void OnControlDownAux(CGuiControl*, btn::ButtonType) { }
    virtual void OnControlUpAux(CGuiControl*, btn::ButtonType) { }
    virtual void OnControlClickAux(CGuiControl*, btn::ButtonType) { }
    // A typed character was refused; the text changed; editing was completed.
    virtual void OnTextEditInvalidSymbol(CGuiTextEdit*) { }
    virtual void OnTextEditChange(CGuiTextEdit*) { }
    virtual void OnTextEditComplete(CGuiTextEdit*) { }
    virtual void OnTrackBarChange(CGuiTrackBar*) { }
    virtual void OnCheckBoxChange(CGuiCheckBox*) { }
    // Reserved: no control sends it.
    virtual void OnListBoxSelectItem(CGuiListBox*, int) { }
    // The group's selection changed: the item's value and id, or the value -1 and
    // an empty id when nothing is selected.
    virtual void OnButtonGroupSelectItem(CGuiButtonGroup*, unsigned long, const std::string&) { }

    virtual ~IGuiEventReceiver() = default;
};

} // namespace quarn
