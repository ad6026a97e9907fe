#pragma once

#include "art_canvas.h"

namespace quarn::tools {

// The epoch selector's pictures: each of the seven epochs as a framed emblem
// (a hut, a pyramid, a temple, a castle, a windmill, a factory, towers) in
// three looks, and the glyph that marks the playable epoch.
class CEpochPainter {
public:
    enum class Look { passed, active, locked };

    static constexpr int k_epochs = 7;
    static constexpr int k_tile = 96;
    static constexpr int k_glyph = 40;

    explicit CEpochPainter(const CArtCanvas& canvas);

    // The sheet: rows of the seven epochs passed, active and locked, 96x96 each,
    // then below them the 40x40 glyph at (0, 288), the 96x96 hover frame of an
    // epoch's button at (96, 288) and an empty 96x96 cell at (192, 288).
    void Sheet() const;

    void Tile(double x, double y, int epoch, Look look) const;
    void Glyph(double x, double y, double size) const;
    void HoverFrame(double x, double y) const;

private:
    // The emblem's outline as the current path, in a tile at (x, y).
    void Emblem(double x, double y, int epoch) const;
    void Padlock(double cx, double cy, double size) const;

    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
