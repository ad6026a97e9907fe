#pragma once

#include "art_canvas.h"

namespace quarn::tools {

// The trophy room's pictures: a trophy of each of seven kinds, won or still to
// win, the light beam a trophy switches on, the sun over a full room and the
// status badges of the epochs.
class CTrophyPainter {
public:
    explicit CTrophyPainter(const CArtCanvas& canvas);

    // The sheet (1024x256): seven 96x96 trophies lit along the top and grey
    // below them from (0, 96); a 64x192 beam at (704, 0); a 192x192 sun at
    // (768, 0); five 64x64 status badges from (0, 192).
    void Sheet() const;

    // A cup on a plinth with the kind's emblem, in the size x size cell at (x, y).
    void Trophy(double x, double y, double size, int kind, bool lit) const;
    // A vertical shaft of light, brightest along its middle.
    void Beam(double x, double y, double w, double h) const;
    // A glowing disc with rays.
    void Sun(double x, double y, double size) const;
    // A round badge with as many stars as the rank.
    void Badge(double x, double y, double size, int rank) const;

private:
    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
