#pragma once

#include "art_canvas.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace quarn::tools {

// Paints what the board shows besides chips, each in a cell of `size` pixels
// whose outer pixel stays clear: the floor tiles, the puzzle layers (bronze,
// silver, gold plates), the light-wave and glow overlays, the border pieces of
// the field's appearance, the locks over a chip and the ice over a place.
class CFieldPainter {
public:
    CFieldPainter(const CArtCanvas& canvas, double size);

    void Floor(double x, double y, bool dark) const;
    // Layer 1 bronze, 2 silver, 3 gold.
    void PuzzleLayer(double x, double y, int layer) const;
    void Shine(double x, double y) const;
    void Glow(double x, double y) const;
    // The frame beside a field edge (drawn for the left edge, turned for the others) and its corner.
    void BorderEdge(double x, double y) const;
    void BorderCorner(double x, double y) const;
    // One chain (1) or two crossed chains (2) with a padlock.
    void Lock(double x, double y, int locks) const;
    // Layers 1 to 3 of ice; 0 is the thin "cat ice" of a disabled place.
    void Ice(double x, double y, int layers) const;

private:
    // Fills the tile's rounded square with the pattern, then drops the pattern.
    void FillTile(double x, double y, cairo_pattern_t* pattern) const;
    void Chain(double x0, double y0, double x1, double y1) const;
    void Cracks(double x, double y, double alpha) const;

    const CArtCanvas& _canvas;
    double _size;
};

} // namespace quarn::tools
