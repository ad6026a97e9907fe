#include "graphics/impl/ogl_damage.h"
#include "quarn/core/geometry.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

// The changed tiles as the rectangles a frame is redrawn in: they must cover
// every changed tile, never overlap (a pixel under two would be blended twice)
// and stay within the limit, covering as little as they can.

namespace quarn::test {
namespace {

using kernel_impl::COglDamage;

constexpr int k_max = 8;

// Tiles (column, row) changed on a 1024 x 768 screen over a kept picture.
COglDamage Changed(const std::vector<std::pair<int, int>>& tiles)
{
    COglDamage damage;
    damage.Begin(1024, 768);
    damage.AddAll(1);
    damage.Keep();
    damage.Begin(1024, 768);
    damage.AddAll(1);
    for (const auto& [column, row] : tiles) {
        const int left = column * COglDamage::k_tile;
        const int top = row * COglDamage::k_tile;
        damage.Add(left + 3, top + 3, left + 5, top + 5, 2);
    }
    return damage;
}

int Area(const COglDamage::Box& box)
{
    return (box.right - box.left) * (box.bottom - box.top);
}

bool Overlap(const COglDamage::Box& a, const COglDamage::Box& b)
{
    using Rect = quarn::core::rect2<int>;
    return Rect { a.left, a.top, a.right, a.bottom }.overlaps({ b.left, b.top, b.right, b.bottom });
}

std::vector<std::pair<int, int>> Scattered(int left, int top, int count)
{
    std::vector<std::pair<int, int>> tiles;
    for (int i = 0; i < count; ++i)
        tiles.emplace_back(left + (i * 3) % 5, top + i % 4);
    return tiles;
}

TEST(OglDamage, RegionsCoverTheChangedTilesApartAndTightly)
{
    const int tile = COglDamage::k_tile * COglDamage::k_tile;
    std::vector<std::pair<int, int>> clusters = Scattered(1, 1, 12);
    const std::vector<std::pair<int, int>> far = Scattered(25, 18, 12);
    clusters.insert(clusters.end(), far.begin(), far.end());
    std::vector<std::pair<int, int>> diagonal;
    for (int i = 0; i < 24; ++i)
        diagonal.emplace_back(i, i);
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> tiles;
        int at_most; // pixels covered
    } cases[] = {
        { "nothing changed", {}, 0 },
        { "a few runs: the tiles alone", { { 2, 2 }, { 3, 2 }, { 2, 3 }, { 3, 3 }, { 20, 10 } }, 5 * tile },
        // More runs than rectangles: two bands, not their bounding box.
        { "two far clusters of scattered tiles", clusters, 2 * 5 * 4 * tile },
        { "a diagonal past the limit: eight bands of three rows", diagonal, 8 * 3 * 3 * tile },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const COglDamage damage = Changed(c.tiles);
        COglDamage::Box boxes[k_max];
        const int count = damage.Regions(boxes, k_max);
        ASSERT_LE(count, k_max);
        EXPECT_TRUE(damage.Within(boxes, count));
        int area = 0;
        for (int i = 0; i < count; ++i) {
            area += Area(boxes[i]);
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << i << " and " << j;
        }
        EXPECT_LE(area, c.at_most);
    }
}

} // namespace
} // namespace quarn::test
