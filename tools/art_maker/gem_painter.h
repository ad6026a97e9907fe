#pragma once

#include "art_canvas.h"

#include <vector>

namespace quarn::tools {

// Paints faceted gems: a body of the gem's colour cut into facets lit from the
// top left, a lighter table in the middle, a dark rim, a soft drop shadow and a
// glossy highlight. Every chip of the board is one gem.
class CGemPainter {
public:
    enum class Shape { round, octagon, triangle, diamond, hexagon, star, square, heart, pentagon };
    struct Gem {
        Shape shape;
        Rgba color;
    };
    struct Point {
        double x;
        double y;
    };

    explicit CGemPainter(const CArtCanvas& canvas);

    // The six chips of the demonstration scene, each with its own colour and shape.
    static const std::vector<Gem>& Chips();
    // The plain chips of the board in chip-type order (types 1 to 9): the six
    // above, then the three a city construction unlocks. No two share a colour or a shape.
    static const std::vector<Gem>& BoardChips();

    // A gem centred on (cx, cy) whose outline reaches `radius`.
    void Paint(double cx, double cy, double radius, const Gem& gem) const;

    // The gem's outline corners, clockwise from the top (a round gem gets the
    // corners its facets are cut at).
    static std::vector<Point> Corners(Shape shape, double cx, double cy, double radius);

private:
    void OutlinePath(const Gem& gem, double cx, double cy, double radius) const;

    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
