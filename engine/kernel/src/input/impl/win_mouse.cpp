#include "input/impl/win_mouse.h"

#include "quarn/os/os_mouse.h"
#include "quarn/registry/os.h"

namespace quarn::kernel_impl {

CWinMouse* CWinMouse::_s_live = nullptr;

CWinMouse::CWinMouse(const core::static_interface<IWindow>& window,
    const core::static_interface<IWindowInternal>& window_internal,
    const core::static_interface<IGraphics>& graphics)
    : _window(window)
    , _window_internal(window_internal)
    , _graphics(graphics)
{
    if (os::mouse.available()) {
        _speed = _system_speed = static_cast<int>(os::mouse->GetSpeed());
        _swapped = !os::mouse->IsRighthand();
    }
    bool inside = true;
    const core::point2<int> at = ReadOsPosition(inside);
    _x = at.x;
    _y = at.y;
    _in_client = inside;
    if (_window_internal.available())
        _window_internal->SetCallback(&OnMouseEventCallback);
    _s_live = this;
}

CWinMouse::~CWinMouse()
{
    if (_window_internal.available())
        _window_internal->OffCallback(&OnMouseEventCallback);
    if (_s_live == this)
        _s_live = nullptr;
    if (_speed != _system_speed && os::mouse.available())
        os::mouse->SetSpeed(static_cast<unsigned>(_system_speed));
}

core::point2<int> CWinMouse::ReadOsPosition(bool& inside) const
{
    inside = true;
    core::point2<int> client { 0, 0 };
    if (os::mouse.available())
        client = os::mouse->GetClientPos(_window.available() ? _window->GetHandle() : nullptr, &inside);
    core::vector2f world { static_cast<float>(client.x), static_cast<float>(client.y) };
    if (_graphics.available())
        world = _graphics->MapClientToWorld(world.x, world.y);
    return { static_cast<int>(world.x + 0.5f), static_cast<int>(world.y + 0.5f) };
}

void CWinMouse::SetSpeed(int speed)
{
    if (speed == 0)
        speed = _system_speed;
    if (speed < 1)
        speed = 1;
    if (speed > 20)
        speed = 20;
    if (speed == _speed)
        return;
    _speed = speed;
    if (os::mouse.available())
        os::mouse->SetSpeed(static_cast<unsigned>(speed));
}

void CWinMouse::SetPos(int x, int y)
{
    core::vector2f client { static_cast<float>(x), static_cast<float>(y) };
    if (_graphics.available())
        client = _graphics->MapWorldToClient(client.x, client.y);
    if (os::mouse.available())
        os::mouse->SetClientPos(_window.available() ? _window->GetHandle() : nullptr,
            { static_cast<int>(client.x), static_cast<int>(client.y) });
    _x = x;
    _y = y;
    _holding = false;
    _dx = _dy = 0;
}

void CWinMouse::GetPos(int& x, int& y) const
{
    x = _x;
    y = _y;
}

core::point2<float> CWinMouse::GetPos() const
{
    return { static_cast<float>(_x), static_cast<float>(_y) };
}

void CWinMouse::GetDelta(int& dx, int& dy) const
{
    dx = _dx;
    dy = _dy;
}

bool CWinMouse::IsPressed(btn::ButtonType button) const
{
    return Valid(button) && _buttons.IsPressed(button);
}

bool CWinMouse::IsReleased(btn::ButtonType button) const
{
    return Valid(button) && _buttons.IsReleased(button);
}

bool CWinMouse::IsHeld(btn::ButtonType button) const
{
    return Valid(button) && _buttons.IsHeld(button);
}

bool CWinMouse::IsAnyPressed() const
{
    return _buttons.IsAnyPressed();
}

bool CWinMouse::IsAnyReleased() const
{
    return _buttons.IsAnyReleased();
}

bool CWinMouse::IsAnyHeld() const
{
    return _buttons.IsAnyHeld();
}

void CWinMouse::SetPressed(btn::ButtonType button)
{
    if (Valid(button))
        _buttons.Set(button, false, true);
}

void CWinMouse::SetReleased(btn::ButtonType button)
{
    if (Valid(button))
        _buttons.Set(button, true, false);
}

void CWinMouse::SetHeld(btn::ButtonType button)
{
    if (Valid(button))
        _buttons.Set(button, true, true);
}

void CWinMouse::PressAgain(btn::ButtonType button)
{
    if (Valid(button))
        _buttons.PressAgain(button);
}

void CWinMouse::Update()
{
    bool inside = true;
    const core::point2<int> at = ReadOsPosition(inside);
    _dx = at.x - _x;
    _dy = at.y - _y;
    if (inside && !_in_client) {
        if (os::mouse.available())
            _system_speed = static_cast<int>(os::mouse->GetSpeed());
        SetSpeed(_speed);
    } else if (!inside && _in_client) {
        if (os::mouse.available())
            os::mouse->SetSpeed(static_cast<unsigned>(_system_speed));
    }
    _in_client = inside;
}

void CWinMouse::Clear()
{
    _buttons.Clear();
    if (_holding) {
        _x = _held.x;
        _y = _held.y;
        _holding = false;
    }
}

void CWinMouse::OnEvent(const MouseEvent& event)
{
    // After a button changed this frame the pointer stays where it changed, so a
    // click that moves before the next frame is routed where the button went down.
    const core::point2<int> at { static_cast<int>(event.x), static_cast<int>(event.y) };
    if (_holding || _buttons.IsAnyPressed() || _buttons.IsAnyReleased()) {
        _holding = true;
        _held = at;
    } else {
        _x = at.x;
        _y = at.y;
    }
    switch (event.type) {
    case mouse_down_1:
        _buttons.Change(1, true);
        break;
    case mouse_down_2:
        _buttons.Change(2, true);
        break;
    case mouse_down_0:
        _buttons.Change(0, true);
        break;
    case mouse_up_1:
    case mouse_up_1_alt:
        _buttons.Change(1, false);
        break;
    case mouse_up_2:
    case mouse_up_2_alt:
        _buttons.Change(2, false);
        break;
    case mouse_up_0:
    case mouse_up_0_alt:
        _buttons.Change(0, false);
        break;
    default:
        break;
    }
}

bool CWinMouse::OnMouseEventCallback(const MouseEvent& event)
{
    if (!_s_live)
        return false;
    _s_live->OnEvent(event);
    return true;
}

} // namespace quarn::kernel_impl
