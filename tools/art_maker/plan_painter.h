#pragma once

#include "art_canvas.h"

#include <string>
#include <vector>

namespace quarn::tools {

// The construction plans of the shop: every construction of the city drawn as
// a blueprint (the puzzle's picture), in colour (the picture a solved plan
// fades into) and as a dark shape (the icon of a plan not yet open); and the
// frames the move puzzle lays over its tiles.
class CPlanPainter {
public:
    enum class Look { colour, blueprint, shadow };

    // The constructions in the epochs file's order: seven epochs of four, then
    // the three of the finished city.
    static const std::vector<std::string>& Constructions();

    explicit CPlanPainter(const CArtCanvas& canvas);

    // A whole plan picture filling the canvas.
    void Plan(const std::string& id, Look look) const;
    // The icons, 64x64, four constructions a row, each as shadow, blueprint and
    // colour from the left.
    void Icons() const;
    // 64x64 cells from the left: the misplaced tile's veil, the cell border, the
    // hover frame and the selection frame.
    void Frames() const;
    // 80x80 frames around a slot of the shop's panel: at rest and highlighted.
    void Marks() const;

    // The building of the id standing on (cx, base) with a height of about size.
    void Building(const std::string& id, double cx, double base, double size, Look look) const;

private:
    void Fill(const Rgba& colour, Look look, double line) const;

    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
