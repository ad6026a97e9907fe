#pragma once

#include "art_canvas.h"

namespace quarn::tools {

// The hint dialogs' pointing arrows and the reward dialog's resource icons.
class CHintPainter {
public:
    explicit CHintPainter(const CArtCanvas& canvas);

    // The sheet: a down and an up arrow (48x48, tips at the bottom and top
    // centres), then 32x32 icons of stuff, food and a life, and under them
    // the 96x14 shaft of a long arrow.
    void Sheet() const;

    // A bold arrow in the size x size cell at (x, y) pointing down (or up).
    void Arrow(double x, double y, double size, bool down) const;
    // A horizontal arrow shaft in the length x thickness cell at (x, y).
    void Shaft(double x, double y, double length, double thickness) const;
    // A wooden crate, an apple and a heart in the size x size cell at (x, y).
    void Crate(double x, double y, double size) const;
    void Apple(double x, double y, double size) const;
    void Heart(double x, double y, double size) const;

private:
    // Fills the current path with the colour, lighter at the top, and outlines it darker.
    void Shade(double top, double bottom, const Rgba& color) const;

    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
