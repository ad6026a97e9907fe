#pragma once

#include "quarn/core/geometry.h"
#include "quarn/kernel/mouse.h"

namespace quarn::test {

// A pointer at a position the test sets.
class FakeMouse : public IMouse {
public:
    int x = 0;
    int y = 0;

    int GetPosX() const override { return x; }
    int GetPosY() const override { return y; }
    void GetPos(int& out_x, int& out_y) const override
    {
        out_x = x;
        out_y = y;
    }
    core::point2<float> GetPos() const override { return { static_cast<float>(x), static_cast<float>(y) }; }
    void SetSpeed(int) override { }
    int GetSpeed() const override { return 0; }
    bool InClient() const override { return true; }
    void SwapButton(bool) override { }
    void SetPos(int, int) override { }
    void GetDelta(int& dx, int& dy) const override { dx = dy = 0; }
    int GetDeltaX() const override { return 0; }
    int GetDeltaY() const override { return 0; }
    int GetDeltaScroll() const override { return 0; }
    bool IsPressed(btn::ButtonType) const override { return false; }
    bool IsAnyPressed() const override { return false; }
    bool IsReleased(btn::ButtonType) const override { return false; }
    bool IsAnyReleased() const override { return false; }
    bool IsHeld(btn::ButtonType) const override { return false; }
    bool IsAnyHeld() const override { return false; }
    void SetPressed(btn::ButtonType) override { }
    void SetReleased(btn::ButtonType) override { }
    void SetHeld(btn::ButtonType) override { }
};

} // namespace quarn::test
