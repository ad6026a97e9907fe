#pragma once

#include "input/impl/input_edges.h"
#include "quarn/core/static_interface.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/mouse.h"
#include "quarn/kernel/window.h"

namespace quarn::kernel_impl {

// The pointer state fed by the window's pointer events. The OS pointer is read
// through the OS layer's mouse (whose position answers (0, 0) on this platform,
// so the movement Update measures is that of the original device).
class CWinMouse final : public IMouse {
public:
    // Reads the OS speed and position and registers the event function; one mouse
    // at a time receives the events.
    CWinMouse(const core::static_interface<IWindow>& window,
        const core::static_interface<IWindowInternal>& window_internal,
        const core::static_interface<IGraphics>& graphics);
    ~CWinMouse() override;
    CWinMouse(const CWinMouse&) = delete;
    CWinMouse& operator=(const CWinMouse&) = delete;

    void SetSpeed(int speed) override;
    int GetSpeed() const override { return _speed; }
    bool InClient() const override { return _in_client; }
    void SwapButton(bool) override { }
    void SetPos(int x, int y) override;
    void GetPos(int& x, int& y) const override;
    core::point2<float> GetPos() const override;
    int GetPosX() const override { return _x; }
    int GetPosY() const override { return _y; }
    void GetDelta(int& dx, int& dy) const override;
    int GetDeltaX() const override { return _dx; }
    int GetDeltaY() const override { return _dy; }
    int GetDeltaScroll() const override { return _scroll; }
    bool IsPressed(btn::ButtonType button) const override;
    bool IsAnyPressed() const override;
    bool IsReleased(btn::ButtonType button) const override;
    bool IsAnyReleased() const override;
    bool IsHeld(btn::ButtonType button) const override;
    bool IsAnyHeld() const override;
    void SetPressed(btn::ButtonType button) override;
    void SetReleased(btn::ButtonType button) override;
    void SetHeld(btn::ButtonType button) override;
    void PressAgain(btn::ButtonType button) override;

    // Measures the movement since the last event and follows the pointer in and out.
    void Update();
    // This frame's buttons become the previous ones; a change still waiting (the
    // second half of a quick click) becomes the next frame's edge, and a position
    // held back becomes the pointer's.
    void Clear();

    // The window's pointer callback: false without a live mouse.
    static bool OnMouseEventCallback(const MouseEvent& event);

private:
    static bool Valid(btn::ButtonType button) { return button >= 0 && button < 3; }
    // The OS pointer in world units, rounded half up; sets inside.
    core::point2<int> ReadOsPosition(bool& inside) const;
    void OnEvent(const MouseEvent& event);

    core::static_interface<IWindow> _window;
    core::static_interface<IWindowInternal> _window_internal;
    core::static_interface<IGraphics> _graphics;
    int _x = 0;
    int _y = 0;
    int _speed = 0;
    int _system_speed = 0;
    bool _swapped = false;
    bool _in_client = false;
    int _dx = 0;
    int _dy = 0;
    int _scroll = 0;
    CInputEdges<3> _buttons;
    // Positions that came after a button changed this frame, the last one; the
    // next frame starts there.
    bool _holding = false;
    core::point2<int> _held;

    static CWinMouse* _s_live;
};

} // namespace quarn::kernel_impl
