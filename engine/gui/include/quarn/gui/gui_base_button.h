#pragma once

#include "quarn/gui/gui_control.h"
#include "quarn/resources/gui_base_button_desc.h"

#include <string>

namespace quarn {

// How a button looks now; -1 until its first state is set.
enum ButtonState : int {
    button_state_none = -1,
    button_normal = 0,
    button_hover = 1,
    button_pressed = 2,
    button_disabled = 3,
};

// The base of every push control: its state, the press and release rules of the
// click, lock and radio modes, the hover and press sounds and every receiver call
// of a button. It draws nothing: subclasses show the state in DoSetBtnState.
class AGuiBaseButton : public CGuiControl {
public:
    // Open, keyboard 2, mouse 1, at (x, y); the kind is read by Init.
    AGuiBaseButton(const GuiBaseButtonDesc* desc, float x, float y, IGuiEventReceiver* receiver);
    // The widget built from the node, for subclasses made from XML.
    AGuiBaseButton(const CXmlNode& node, IGuiEventReceiver* receiver);
    // The mode and sounds copied; states -1, not locked.
    AGuiBaseButton(const AGuiBaseButton& other);

    // False (and the "kind not set" message) without a kind. Takes the kind's size
    // when the button has none, its mode and sounds.
    bool Init(const GuiBaseButtonDesc* desc);

    // Equal states do nothing; a new one is stored and shown.
    void SetBtnState(ButtonState state);
    ButtonState GetBtnState() const { return _btn_state; }
    bool IsLocked() const { return _locked; }
    ButtonMode GetMode() const { return _mode; }
    // Presses or releases the button from code; quiet plays no sound.
    void Press(bool press, bool quiet);

protected:
    // Shows the state; called on every change.
    virtual void DoSetBtnState(ButtonState state) = 0;

    void DoEnable() override;
    void DoDisable() override;
    void DoEnterMouse() override;
    void DoLeaveMouse() override;
    void DoLoseLock() override;
    void DoPressMainButton() override;
    void DoReleaseMainButton() override;
    void DoPressOtherButton() override;
    void DoReleaseOtherButton() override;

    void PlaySound(const std::string& sample) const;

private:
    ButtonState _btn_state = button_state_none;
    ButtonState _press_state = button_state_none;
    bool _locked = false;
    ButtonMode _mode = button_click;
    std::string _hover_sound;
    std::string _press_sound;
};

} // namespace quarn
