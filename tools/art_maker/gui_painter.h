#pragma once

#include "art_canvas.h"

namespace quarn::tools {

// Paints the looks of the interface: the board's selection frame, the states of
// a push button, a panel background and the mouse pointer.
class CGuiPainter {
public:
    enum class ButtonState { normal, hover, pressed };

    explicit CGuiPainter(const CArtCanvas& canvas);

    // A glowing golden frame that fits around a chip cell of that size.
    void SelectionFrame(double x, double y, double size) const;
    // A glossy rounded button filling the rectangle.
    void Button(double x, double y, double w, double h, ButtonState state) const;
    // An opaque panel with a light border filling the canvas. Its corners stay
    // within `corner` pixels so that the picture can be cut into nine pieces.
    void Panel(double corner) const;
    // An arrow pointer whose tip lies at (tip_x, tip_y).
    void Pointer(double tip_x, double tip_y) const;

private:
    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
