#include "quarn/core/polygon.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using quarn::core::polygon;
using quarn::core::vector2f;
using points = polygon::points;

const points closed_square = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } };

polygon placed(const points& outline)
{
    return polygon(outline, vector2f {}, 0, 0, 1, 1, 0);
}

TEST(Polygon, Octants)
{
    struct octant_case {
        float dx;
        float dy;
        int octant;
    };
    const octant_case cases[] = {
        { 0, 0, 0 },
        { 1, 0.5f, 1 },
        { 0.5f, 1, 2 },
        { -0.5f, 1, 3 },
        { -1, 0.5f, 4 },
        { -1, -0.5f, 5 },
        { -0.5f, -1, 6 },
        { 0.5f, -1, 7 },
        { 1, -0.5f, 8 },
        // Axes and diagonals belong to the sector counter-clockwise of them.
        { 1, 0, 1 },
        { 1, 1, 2 },
        { 0, 1, 3 },
        { -1, 1, 4 },
        { -1, 0, 5 },
        { -1, -1, 6 },
        { 0, -1, 7 },
        { 1, -1, 8 },
        // Just below the x axis (within eps) still counts as on it; just right of the
        // y axis is sector 2.
        { 1, -0.000001f, 1 },
        { 1, -0.001f, 8 },
        { 0.000001f, 1, 2 },
    };
    const polygon p = placed({});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        EXPECT_EQ(p.octant(c.dx, c.dy), c.octant);
    }
}

struct containment {
    const char* name;
    points outline;
    float x;
    float y;
    bool inside;
};

TEST(Polygon, Contains)
{
    const points open_square = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    const points triangle = { { 0, 0 }, { 20, 0 }, { 0, 20 }, { 0, 0 } };
    const containment cases[] = {
        { "centre", closed_square, 5, 5, true },
        { "right of the square", closed_square, 15, 5, false },
        { "corner", closed_square, 10, 10, true },
        { "bottom edge", closed_square, 5, 0, true },
        { "left edge", closed_square, 0, 5, true },
        { "near the corner inside", closed_square, 9.99f, 9.99f, true },
        { "below and left", closed_square, -1, -1, false },
        { "just above the top", closed_square, 5, 10.5f, false },
        { "left of the closing edge", closed_square, -5, 5, false },
        { "open outline misses its closing edge", open_square, -5, 5, true },
        { "triangle inside", triangle, 5, 5, true },
        { "triangle hypotenuse", triangle, 10, 10, true },
        { "beyond the hypotenuse", triangle, 11, 11, false },
        { "empty outline", {}, 0, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placed(c.outline).contains(c.x, c.y), c.inside);
    }
}

TEST(Polygon, PlacementMovesTheHotspotToThePosition)
{
    polygon p(closed_square, vector2f { 5, 5 }, 100, 50, 2, 3, 0);
    ASSERT_EQ(p.world().size(), closed_square.size());
    EXPECT_FLOAT_EQ(p.world()[0].x, 90);
    EXPECT_FLOAT_EQ(p.world()[0].y, 35);
    EXPECT_FLOAT_EQ(p.world()[2].x, 110);
    EXPECT_FLOAT_EQ(p.world()[2].y, 65);
    EXPECT_TRUE(p.contains(109, 64));
    EXPECT_FALSE(p.contains(111, 50));

    // A quarter turn about the hotspot (y down): the top right corner turns to the bottom right.
    p.transform(100, 50, 1, 1, 90);
    EXPECT_NEAR(p.world()[1].x, 105, 1e-4);
    EXPECT_NEAR(p.world()[1].y, 55, 1e-4);

    p.hotspot(vector2f { 0, 0 });
    EXPECT_NEAR(p.world()[0].x, 100, 1e-4);
    EXPECT_NEAR(p.world()[0].y, 50, 1e-4);
}

TEST(Polygon, RotatedSquareContainment)
{
    // A 10 by 10 square turned 45° about its centre is a diamond of half-diagonal 7.07.
    const polygon p(closed_square, vector2f { 5, 5 }, 0, 0, 1, 1, 45);
    const struct {
        float x, y;
        bool inside;
    } cases[] = { { 0, 0, true }, { 0, 7, true }, { 7, 0, true }, { 6, 6, false }, { -4, -4, false },
        { 0, -7.2f, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(p.contains(c.x, c.y), c.inside);
    }
}

TEST(Polygon, SetAndCopyKeepThePlacedOutline)
{
    polygon p = placed({});
    EXPECT_FALSE(p.contains(0, 0));
    p.set(closed_square, vector2f {}, 20, 20, 1, 1, 0);
    EXPECT_EQ(p.world().size(), closed_square.size());
    const polygon copy(p);
    EXPECT_TRUE(copy.contains(25, 25));
    EXPECT_FALSE(copy.contains(5, 5));
}

} // namespace
