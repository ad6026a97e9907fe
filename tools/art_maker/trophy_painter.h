#pragma once

#include "art_canvas.h"

namespace quarn::tools {

// The trophy room's pictures: a trophy of each of seven kinds, won or still to
// win, the sun's rays that the trophies won switch on one by one, the sun
// before and after a full room, and the status badges of the epochs.
class CTrophyPainter {
public:
    explicit CTrophyPainter(const CArtCanvas& canvas);

    // The sheet (1024x384): seven 96x96 trophies lit along the top and grey
    // below them from (0, 96); a 64x192 ray at (704, 0); a 192x192 sun at
    // (768, 0); eight 64x64 status badges from (0, 192); a 128x128 unlit sun at
    // (0, 256).
    void Sheet() const;

    // A cup on a plinth with the kind's emblem, in the size x size cell at (x, y).
    void Trophy(double x, double y, double size, int kind, bool lit) const;
    // A ray of light widening upwards from the middle of its bottom edge, where
    // it is brightest (the sprite turns about that point).
    void Ray(double x, double y, double w, double h) const;
    // A glowing disc with rays.
    void Sun(double x, double y, double size) const;
    // The sun still waiting for its rays: a pale disc with a faint rim.
    void UnlitSun(double x, double y, double size) const;
    // A round badge of the rank's colour with rank + 1 stars; the last rank's crowned.
    void Badge(double x, double y, double size, int rank) const;

private:
    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
