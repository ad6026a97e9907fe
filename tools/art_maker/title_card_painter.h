#pragma once

#include "art_canvas.h"

namespace quarn::tools {

// Paints the splash's title card and the strips beside the game on wide screens:
// a sunset over the towers of a small city, the game's name in large gold
// letters with a ribbon beneath, and gems scattered around it.
class CTitleCardPainter {
public:
    explicit CTitleCardPainter(const CArtCanvas& canvas);

    // The full title card, as wide and tall as the canvas.
    void Paint() const;
    // Two side strips of the canvas's height, each half the canvas wide: the
    // left one ends in a gold edge on its right, the right one on its left.
    void SideStrips() const;

private:
    void Sky(double w, double h) const;
    void Skyline(double w, double h) const;
    void Title(double w, double h) const;

    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
