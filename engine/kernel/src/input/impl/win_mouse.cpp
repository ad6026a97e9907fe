#include "input/impl/win_mouse.h"

#include "quarn/os/os_mouse.h"
#include "quarn/registry/os.h"

namespace quarn::kernel_impl {

namespace {

// Changes one button may keep waiting; beyond that whole clicks are dropped.
constexpr int k_max_waiting = 16;

} // namespace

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
    return Valid(button) && !_was[button] && _is[button];
}

bool CWinMouse::IsReleased(btn::ButtonType button) const
{
    return Valid(button) && _was[button] && !_is[button];
}

bool CWinMouse::IsHeld(btn::ButtonType button) const
{
    return Valid(button) && _is[button];
}

bool CWinMouse::IsAnyPressed() const
{
    for (int b = 0; b < 3; ++b) {
        if (IsPressed(static_cast<btn::ButtonType>(b)))
            return true;
    }
    return false;
}

bool CWinMouse::IsAnyReleased() const
{
    for (int b = 0; b < 3; ++b) {
        if (IsReleased(static_cast<btn::ButtonType>(b)))
            return true;
    }
    return false;
}

bool CWinMouse::IsAnyHeld() const
{
    return _is[0] || _is[1] || _is[2];
}

void CWinMouse::SetButton(int button, bool was, bool is)
{
    _was[button] = was;
    _is[button] = is;
    _latest[button] = is;
    _waiting[button] = 0;
}

void CWinMouse::SetPressed(btn::ButtonType button)
{
    if (Valid(button))
        SetButton(button, false, true);
}

void CWinMouse::SetReleased(btn::ButtonType button)
{
    if (Valid(button))
        SetButton(button, true, false);
}

void CWinMouse::SetHeld(btn::ButtonType button)
{
    if (Valid(button))
        SetButton(button, true, true);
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
    for (int b = 0; b < 3; ++b) {
        _was[b] = _is[b];
        if (_waiting[b] > 0) {
            _is[b] = !_is[b];
            --_waiting[b];
        }
    }
}

void CWinMouse::ChangeButton(int button, bool down)
{
    if (_latest[button] == down)
        return;
    _latest[button] = down;
    if (_waiting[button] > 0 || _is[button] != _was[button]) {
        // Changes alternate, so dropping a pair keeps the final state right.
        _waiting[button] = _waiting[button] < k_max_waiting ? _waiting[button] + 1 : _waiting[button] - 1;
        return;
    }
    _is[button] = down;
}

void CWinMouse::OnEvent(const MouseEvent& event)
{
    _x = static_cast<int>(event.x);
    _y = static_cast<int>(event.y);
    switch (event.type) {
    case mouse_down_1:
        ChangeButton(1, true);
        break;
    case mouse_down_2:
        ChangeButton(2, true);
        break;
    case mouse_down_0:
        ChangeButton(0, true);
        break;
    case mouse_up_1:
    case mouse_up_1_alt:
        ChangeButton(1, false);
        break;
    case mouse_up_2:
    case mouse_up_2_alt:
        ChangeButton(2, false);
        break;
    case mouse_up_0:
    case mouse_up_0_alt:
        ChangeButton(0, false);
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
