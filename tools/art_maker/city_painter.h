#pragma once

#include "art_canvas.h"

#include <cstdint>

namespace quarn::tools {

// The city view's pictures: the valley behind the town, the trees in front of
// it, and the town's buildings, seven epochs of four, each at three upgrade
// levels (growing and gaining a flag and gilding) with its glowing highlight.
class CCityPainter {
public:
    // Seven epochs, then the game-complete buildings.
    static constexpr int k_sheets = 8;
    static constexpr int k_per_epoch = 4;
    static constexpr int k_levels = 3;
    static constexpr int k_cell = 128; // wide
    static constexpr int k_cell_height = 192;

    explicit CCityPainter(const CArtCanvas& canvas);

    void Valley() const;
    void Trees() const;
    // One epoch's sheet of 128x192 cells, its buildings or their highlights:
    // row = level, column = building; each stands on (64, 176) of its cell.
    void EpochSheet(int epoch, bool highlight) const;
    // One building standing on (cx, base); highlight paints its glow instead.
    void Building(double cx, double base, int epoch, int index, int level, bool highlight) const;

private:
    void PaintBuilding(int epoch, int index, int level) const;

    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
