#include "quarn/core/geometry.h"

#include <gtest/gtest.h>

namespace {

using rect = quarn::core::rect2<int>;

TEST(Rect2, OverlapsOnlyWhereTheyShareArea)
{
    struct overlap_case {
        const char* name;
        rect other;
        bool overlaps;
    };
    const rect box { 10, 20, 30, 40 };
    const overlap_case cases[] = {
        { "the same", box, true },
        { "contained", { 15, 25, 20, 30 }, true },
        { "containing", { 0, 0, 100, 100 }, true },
        { "across a corner", { 25, 35, 50, 60 }, true },
        { "one pixel in at the right", { 29, 20, 50, 40 }, true },
        { "touching on the left", { 0, 20, 10, 40 }, false },
        { "touching on the right", { 30, 20, 50, 40 }, false },
        { "touching on the top", { 10, 0, 30, 20 }, false },
        { "touching on the bottom", { 10, 40, 30, 60 }, false },
        { "touching at a corner", { 30, 40, 50, 60 }, false },
        { "apart on the left", { 0, 20, 5, 40 }, false },
        { "apart below", { 10, 45, 30, 60 }, false },
        { "beside but lower", { 40, 50, 60, 70 }, false },
        { "an empty one inside", { 15, 25, 15, 30 }, false },
        { "a flat one inside", { 15, 25, 20, 25 }, false },
        { "an inverted one across", { 25, 35, 15, 25 }, false },
    };
    for (const overlap_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box.overlaps(c.other), c.overlaps);
        EXPECT_EQ(c.other.overlaps(box), c.overlaps) << "either way round";
    }
    EXPECT_FALSE(rect::zero.overlaps(rect::zero));
    static_assert(quarn::core::rect2<float> { 0, 0, 1, 1 }.overlaps({ 0.5f, 0.5f, 2, 2 }));
}

} // namespace
