#pragma once

#include "quarn/core/geometry.h"
#include "quarn/kernel/mouse.h"

namespace quarn::test {

// A pointer whose position, movement and button edges the test sets, frame by
// frame; Next starts a frame with no edges.
class FakeMouse : public IMouse {
public:
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
    int scroll = 0;
    bool pressed[3] = {};
    bool released[3] = {};
    bool held[3] = {};
    bool again[3] = {}; // pressed anew at the next frame

    // Back at (0, 0) with nothing held.
    void Reset()
    {
        for (bool& a : again)
            a = false;
        Next();
        x = y = 0;
        for (bool& h : held)
            h = false;
    }
    // A new frame: the edges go, what is held stays.
    void Next()
    {
        for (int b = 0; b < 3; ++b) {
            pressed[b] = again[b] && held[b];
            released[b] = again[b] = false;
        }
        dx = dy = scroll = 0;
    }
    void MoveTo(int to_x, int to_y)
    {
        dx = to_x - x;
        dy = to_y - y;
        x = to_x;
        y = to_y;
    }
    void Press(btn::ButtonType b = btn::main) { pressed[b] = held[b] = true; }
    void Release(btn::ButtonType b = btn::main)
    {
        released[b] = true;
        held[b] = false;
    }

    void SetSpeed(int) override { }
    int GetSpeed() const override { return 0; }
    bool InClient() const override { return true; }
    void SwapButton(bool) override { }
    void SetPos(int to_x, int to_y) override { MoveTo(to_x, to_y); }
    void GetPos(int& out_x, int& out_y) const override
    {
        out_x = x;
        out_y = y;
    }
    core::point2<float> GetPos() const override { return { static_cast<float>(x), static_cast<float>(y) }; }
    int GetPosX() const override { return x; }
    int GetPosY() const override { return y; }
    void GetDelta(int& out_dx, int& out_dy) const override
    {
        out_dx = dx;
        out_dy = dy;
    }
    int GetDeltaX() const override { return dx; }
    int GetDeltaY() const override { return dy; }
    int GetDeltaScroll() const override { return scroll; }
    bool IsPressed(btn::ButtonType b) const override { return b >= 0 && b < 3 && pressed[b]; }
    bool IsAnyPressed() const override { return pressed[0] || pressed[1] || pressed[2]; }
    bool IsReleased(btn::ButtonType b) const override { return b >= 0 && b < 3 && released[b]; }
    bool IsAnyReleased() const override { return released[0] || released[1] || released[2]; }
    bool IsHeld(btn::ButtonType b) const override { return b >= 0 && b < 3 && held[b]; }
    bool IsAnyHeld() const override { return held[0] || held[1] || held[2]; }
    void SetPressed(btn::ButtonType b) override { pressed[b] = held[b] = true; }
    void SetReleased(btn::ButtonType b) override { Release(b); }
    void SetHeld(btn::ButtonType b) override { held[b] = true; }
    void PressAgain(btn::ButtonType b) override { again[b] = held[b]; }
};

} // namespace quarn::test
