#pragma once

#include "art_canvas.h"

#include <string>

namespace quarn::tools {

// The pieces of the plan puzzles other than the move puzzle's: a plan's
// picture cut into concentric rings and into jigsaw pieces, the cards with
// their turn frames, and the small pictures the search puzzle scatters.
class CPuzzlePainter {
public:
    // A plan picture is 320x240; rings and pieces are cut from its blueprint.
    static constexpr int k_ring_cell = 240;
    static constexpr int k_rings = 3;
    static constexpr int k_jigsaw_columns = 4;
    static constexpr int k_jigsaw_rows = 3;
    static constexpr int k_jigsaw_side = 80;
    static constexpr int k_jigsaw_margin = 16; // room for the knobs
    static constexpr int k_jigsaw_cell = k_jigsaw_side + 2 * k_jigsaw_margin;
    static constexpr int k_card = 64;
    static constexpr int k_card_frames = 4;
    static constexpr int k_card_faces = 8;
    static constexpr int k_search_item = 48;
    static constexpr int k_search_items = 12;

    explicit CPuzzlePainter(const CArtCanvas& canvas);

    // Three 240x240 cells from the left: the outer ring, the middle ring and
    // the inner disc of the plan's blueprint, each centred in its cell, each
    // with a gold mark straight up from its inner to its outer edge.
    void Rings(const std::string& id) const;
    // Twelve 112x112 cells, four a row: piece (column, row) of a 4 x 3 cut with
    // knobs, its 80x80 square at (16, 16) of the cell.
    void Jigsaw(const std::string& id) const;
    // The 320x240 place of a jigsaw's picture: a dark ground with the outline
    // of every piece where it belongs.
    void JigsawBoard() const;
    // 64x64 cells: row 0 the back's four turn frames (full to edge-on), the
    // shadow under a card and the hover frame; rows 1 to 8 a face's four turn
    // frames each (edge-on to full).
    void Cards() const;
    // The lines of a 4 x 3 card grid over a 320x240 picture.
    void CardGrid() const;
    // Twelve 48x48 cells in a row: nine gems and three bonus chips.
    void SearchItems() const;

private:
    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
