#pragma once

#include "art_canvas.h"

namespace quarn::tools {

// The badges over the more-games button: a folded ribbon with a word, one
// colour for each kind of news the more-games page has.
class CRibbonPainter {
public:
    explicit CRibbonPainter(const CArtCanvas& canvas);

    // The sheet (96x96): "NEW", "UPDATE" and "SALE" ribbons of 96x32, one
    // under the other from the top.
    void Sheet() const;

    // A ribbon with notched ends and the word centred on it, filling the w x h
    // cell at (x, y).
    void Ribbon(double x, double y, double w, double h, const Rgba& color, const char* word) const;

private:
    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
