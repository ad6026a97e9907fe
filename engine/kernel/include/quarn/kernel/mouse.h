#pragma once

#include "quarn/core/geometry.h"
#include "quarn/registry/kernel.h"

namespace quarn {

namespace btn {
// Button 0 is the main button; every touch arrives on it.
enum ButtonType : int { main = 0, second = 1, third = 2 };
} // namespace btn

// The pointer as the frame sees it: the position of the last event (after a
// button changed this frame, where it changed: later moves wait for the next
// frame), the buttons held now and the edges of this frame (until the input's
// Clear).
class IMouse {
public:
    // 0 restores the OS speed; others are clamped to 1..20.
    virtual void SetSpeed(int speed) = 0;
    virtual int GetSpeed() const = 0;
    // The pointer was inside the window at the last Update.
    virtual bool InClient() const = 0;
    // Does nothing.
    virtual void SwapButton(bool swap) = 0;
    // Moves the OS pointer to the world position; the delta becomes 0.
    virtual void SetPos(int x, int y) = 0;
    virtual void GetPos(int& x, int& y) const = 0;
    virtual core::point2<float> GetPos() const = 0;
    virtual int GetPosX() const = 0;
    virtual int GetPosY() const = 0;
    // Movement measured by the last Update.
    virtual void GetDelta(int& dx, int& dy) const = 0;
    virtual int GetDeltaX() const = 0;
    virtual int GetDeltaY() const = 0;
    // Always 0.
    virtual int GetDeltaScroll() const = 0;
    // Went down this frame; buttons outside 0..2 answer false.
    virtual bool IsPressed(btn::ButtonType button) const = 0;
    virtual bool IsAnyPressed() const = 0;
    // Went up this frame.
    virtual bool IsReleased(btn::ButtonType button) const = 0;
    virtual bool IsAnyReleased() const = 0;
    virtual bool IsHeld(btn::ButtonType button) const = 0;
    virtual bool IsAnyHeld() const = 0;
    // Fake or consume an edge until the next Clear; buttons outside 0..2 are ignored.
    virtual void SetPressed(btn::ButtonType button) = 0;
    virtual void SetReleased(btn::ButtonType button) = 0;
    virtual void SetHeld(btn::ButtonType button) = 0;
    // A button down in this frame goes down again in the next one, as though
    // lifted and pressed between the frames (a press held off by a cover that has
    // let go); its release, waiting or to come, follows a frame later. Nothing
    // for a button up.
    virtual void PressAgain(btn::ButtonType button) = 0;

    virtual ~IMouse() = default;
};

} // namespace quarn
