/*
 * Turns pointer events and calls from code into a button's state, its sounds and the reports to
 * its event receiver. A press by the pointer remembers the state it found, and the release uses
 * that to undo, toggle or keep it, depending on the mode. Press reaches the same states without
 * the pointer. State changes go through SetBtnState, which hands them to the derived class to
 * show. In the lock and radio modes a flag marks a button that stays down after the pointer has
 * let go.
 */
#include "quarn/gui/gui_base_button.h"

#include "quarn/kernel/log.h"
#include "quarn/systems/media.h"

namespace quarn {

AGuiBaseButton::AGuiBaseButton(const GuiBaseButtonDesc*, float x, float y, IGuiEventReceiver* receiver)
    : CGuiControl(receiver, keyboard_focusable, mouse_input_pointer)
{
    SetPos(x, y);
}

AGuiBaseButton::AGuiBaseButton(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_focusable, mouse_input_pointer)
{
}

AGuiBaseButton::AGuiBaseButton(const AGuiBaseButton& other)
    : CGuiControl(other)
    , _mode(other._mode)
    , _hover_sound(other._hover_sound)
    , _press_sound(other._press_sound)
{
}

bool AGuiBaseButton::Init(const GuiBaseButtonDesc* desc)
{
    if (!desc) {
        if (kernel::log.available())
            kernel::log->Error("Button '%s': kind not set. Control ignored.", GetId().c_str());
        return false;
    }
    // The kind's size is taken only when neither side is set: a button that is 80 by 0 at this
    // point stays so.
    if (GetWidth() == 0.0f && GetHeight() == 0.0f)
        SetSize(desc->width, desc->height);
    _mode = desc->mode;
    _hover_sound = desc->hover_sound;
    _press_sound = desc->pressed_sound;
    return true;
}

void AGuiBaseButton::SetBtnState(ButtonState state)
{
    // An unchanged state ends here, so DoSetBtnState runs only on real changes.
    if (state == _btn_state)
        return;
    _btn_state = state;
    DoSetBtnState(state);
}

void AGuiBaseButton::PlaySound(const std::string& sample) const
{
    if (!sample.empty() && engine::media.available())
        engine::media->PlaySample(sample);
}

// Works the button from code. Asking for the side it is already on does nothing, and quiet
// silences only the press sound: the receiver still hears of down, up, click and lock.
void AGuiBaseButton::Press(bool press, bool quiet)
{
    IGuiEventReceiver* receiver = GetEventReceiver();
    const bool sticky = _mode == button_lock || _mode == button_radio;
    if (press) {
        if (_btn_state == button_pressed)
            return;
        if (receiver)
            receiver->OnControlDown(this);
        SetBtnState(button_pressed);
        if (!quiet)
            PlaySound(_press_sound);
        // The state is already pressed when the lock is reported, so a receiver that answers with
        // another Press(true) gets out at the first check instead of looping.
        if (sticky) {
            _locked = true;
            if (receiver)
                receiver->OnButtonLock(this);
        }
        return;
    }
    if (_btn_state != button_pressed)
        return;
    if (receiver)
        receiver->OnControlUp(this);
    // A release from code counts as a click too while the pointer is over the button.
    if (IsPointerOver()) {
        if (receiver)
            receiver->OnControlClick(this);
        SetBtnState(button_hover);
    } else {
        SetBtnState(button_normal);
    }
    if (sticky) {
        _locked = false;
        if (receiver)
            receiver->OnButtonUnlock(this);
    }
}

void AGuiBaseButton::DoEnable()
{
    SetBtnState(IsPointerOver() ? button_hover : button_normal);
}

void AGuiBaseButton::DoDisable()
{
    SetBtnState(button_disabled);
}

void AGuiBaseButton::DoEnterMouse()
{
    // A button that is down keeps its pressed look when the pointer comes over it, and makes no
    // hover sound.
    if (_btn_state != button_pressed) {
        PlaySound(_hover_sound);
        SetBtnState(button_hover);
    }
    CGuiControl::DoEnterMouse();
}

void AGuiBaseButton::DoLeaveMouse()
{
    // A disabled button keeps its disabled state when the pointer leaves.
    if (IsEnabled() && _btn_state != button_pressed)
        SetBtnState(button_normal);
    CGuiControl::DoLeaveMouse();
}

void AGuiBaseButton::DoLoseLock()
{
    if (!IsEnabled())
        return;
    // Over by the container's word, not by the pointer's place: the lock goes
    // right after the leave of a release, or when a modal dialog takes the
    // input, and a highlight set then would stay, since the input that clears
    // it no longer comes (over the dialog, or while the button's own dialog
    // closes and until it is back).
    const bool over = IsMouseOver() && IsPointerOver() && IsActiveWithContainer();
    if (_mode == button_click) {
        SetBtnState(over ? button_hover : button_normal);
        return;
    }
    // A locked button stays down when the mouse lock goes.
    if (_locked)
        return;
    if (!over)
        SetBtnState(button_normal);
    else if (_btn_state != button_pressed)
        SetBtnState(button_hover);
}

void AGuiBaseButton::DoPressMainButton()
{
    if (_mode != button_click && _mode != button_lock && _mode != button_radio)
        return;
    if (!IsPointerOver())
        return;
    IGuiEventReceiver* receiver = GetEventReceiver();
    // Kept for the release: it tells whether the button was already down, and it is the state a
    // lock or radio button returns to if the pointer lets go elsewhere.
    _press_state = _btn_state;
    if (_mode == button_lock) {
        PlaySound(_press_sound);
        SetBtnState(button_pressed);
    } else if (_btn_state != button_pressed) {
        PlaySound(_press_sound);
        SetBtnState(button_pressed);
    }
    if (receiver)
        receiver->OnControlDown(this);
}

void AGuiBaseButton::DoReleaseMainButton()
{
    if (_btn_state != button_pressed)
        return;
    if (_mode != button_click && _mode != button_lock && _mode != button_radio)
        return;
    IGuiEventReceiver* receiver = GetEventReceiver();
    if (receiver)
        receiver->OnControlUp(this);
    const bool over = IsPointerOver();
    switch (_mode) {
    case button_click:
        if (over) {
            SetBtnState(button_hover);
            if (receiver)
                receiver->OnControlClick(this);
        } else if (_btn_state == button_pressed) {
            // Only a button still pressed goes back to normal: OnControlUp has run in between and
            // may have disabled it.
            SetBtnState(button_normal);
        }
        break;
    case button_lock: {
        if (!over) {
            SetBtnState(_press_state);
            break;
        }
        // The toggle goes by the state before the press, since the press itself has set pressed.
        // From normal the button ends pressed and locked, with OnButtonLock; on the next click
        // was_pressed is true, so it ends in hover and unlocked, with OnButtonUnlock. The click is
        // reported ahead of either.
        const bool was_pressed = _press_state == button_pressed;
        SetBtnState(was_pressed ? button_hover : button_pressed);
        if (receiver)
            receiver->OnControlClick(this);
        _locked = !was_pressed;
        if (receiver) {
            if (was_pressed)
                receiver->OnButtonUnlock(this);
            else
                receiver->OnButtonLock(this);
        }
        break;
    }
    // A click on a radio button that is already down is reported but locks nothing anew and does
    // not let it up. That is done by Press(false) from outside, as CGuiButtonGroup does for the
    // item it leaves.
    case button_radio:
        if (!over) {
            SetBtnState(_press_state);
            break;
        }
        if (receiver)
            receiver->OnControlClick(this);
        if (_press_state != button_pressed) {
            _locked = true;
            if (receiver)
                receiver->OnButtonLock(this);
        }
        break;
    }
}

void AGuiBaseButton::DoPressOtherButton()
{
    ReportDownAux();
}

void AGuiBaseButton::DoReleaseOtherButton()
{
    ReportUpAndClickAux();
}

} // namespace quarn
