#pragma once

#include "art_canvas.h"

#include <vector>

namespace quarn::tools {

// Paints the round chips of the board that are not gems: the bonus chips (a
// glossy ball of the bonus's colour carrying its white sign), the puzzle piece,
// the multi chip and the bomb chip, and the rings drawn over a selected or
// hovered chip.
class CBallPainter {
public:
    enum class Sign { hammer, bomb, fireball, clock, lightning, burst, mixer, star };
    struct Bonus {
        Sign sign;
        Rgba color;
    };

    explicit CBallPainter(const CArtCanvas& canvas);

    // The eight bonus chips in chip-type order (types 21 to 28).
    static const std::vector<Bonus>& BonusChips();

    void BonusChip(double cx, double cy, double radius, const Bonus& bonus) const;
    // A golden jigsaw piece.
    void PuzzleChip(double cx, double cy, double radius) const;
    // A ball of every colour, for a chip that matches any kind.
    void MultiChip(double cx, double cy, double radius) const;
    // A black bomb with a lit fuse.
    void BombChip(double cx, double cy, double radius) const;
    // Rings around a chip: gold when selected, pale when the finger is over it.
    void SelectRing(double cx, double cy, double radius) const;
    void HoverRing(double cx, double cy, double radius) const;

private:
    // A shaded sphere with a soft shadow and a highlight.
    void Sphere(double cx, double cy, double radius, const Rgba& color) const;
    void SignPath(Sign sign, double cx, double cy, double size) const;

    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
