#include "atlas_packer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Image = pfx::AtlasPacker::Image;

struct Place {
    int atlas;
    int x;
    int y;
    int width;
    int height;
};

// Where each image went, in the order given.
std::vector<Place> Pack(
    int width, int height, const std::vector<Image>& images, std::vector<pfx::Atlas>* out = nullptr)
{
    std::vector<pfx::Placement> places;
    const std::vector<pfx::Atlas> atlases = pfx::AtlasPacker(width, height).Pack(images, &places);
    std::vector<Place> result;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const pfx::Placement& p = places[i];
        const pfx::Atlas& atlas = atlases[static_cast<std::size_t>(p.atlas)];
        for (const pfx::AtlasImage& placed : atlas.images) {
            if (placed.file == images[i].file) {
                result.push_back({ p.atlas, placed.x, placed.y, placed.width, placed.height });
                EXPECT_FLOAT_EQ(p.left, static_cast<float>(placed.x) / width);
                EXPECT_FLOAT_EQ(p.top, static_cast<float>(placed.y) / height);
                EXPECT_FLOAT_EQ(p.right, static_cast<float>(placed.x + placed.width) / width);
                EXPECT_FLOAT_EQ(p.bottom, static_cast<float>(placed.y + placed.height) / height);
                EXPECT_EQ(placed.frames, images[i].frames);
            }
        }
    }
    if (out)
        *out = atlases;
    return result;
}

bool operator==(const Place& a, const Place& b)
{
    return a.atlas == b.atlas && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void PrintTo(const Place& p, std::ostream* os)
{
    *os << "atlas " << p.atlas << " at " << p.x << "," << p.y << " " << p.width << "x" << p.height;
}

TEST(AtlasPacker, LaysOutTallestFirstInShelvesOnePixelApart)
{
    struct Case {
        const char* name;
        std::vector<Image> images;
        std::vector<Place> places;
        int atlases;
    };
    const Case cases[] = {
        { "side by side", { { "a", 1, 16, 16 }, { "b", 2, 32, 16 } },
            { { 0, 33, 0, 16, 16 }, { 0, 0, 0, 32, 16 } }, 1 },
        { "tallest first", { { "a", 1, 10, 10 }, { "b", 1, 20, 30 } },
            { { 0, 21, 0, 10, 10 }, { 0, 0, 0, 20, 30 } }, 1 },
        { "next shelf", { { "a", 1, 60, 20 }, { "b", 1, 60, 20 } },
            { { 0, 0, 0, 60, 20 }, { 0, 0, 21, 60, 20 } }, 1 },
        { "next atlas", { { "a", 1, 60, 40 }, { "b", 1, 60, 40 } },
            { { 0, 0, 0, 60, 40 }, { 1, 0, 0, 60, 40 } }, 2 },
        { "shrunk to fit", { { "a", 8, 256, 32 } }, { { 0, 0, 0, 64, 8 } }, 1 },
        { "exactly the atlas", { { "a", 1, 64, 64 } }, { { 0, 0, 0, 64, 64 } }, 1 },
        { "nothing", {}, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<pfx::Atlas> atlases;
        EXPECT_EQ(Pack(64, 64, c.images, &atlases), c.places);
        ASSERT_EQ(static_cast<int>(atlases.size()), c.atlases);
        for (const pfx::Atlas& atlas : atlases) {
            EXPECT_EQ(atlas.width, 64);
            EXPECT_EQ(atlas.height, 64);
        }
    }
}

TEST(AtlasPacker, NoTwoImagesOverlapAndAllStayInside)
{
    std::vector<Image> images;
    for (int i = 0; i < 60; ++i)
        images.push_back({ "i" + std::to_string(i), 1, 8 + (i * 37) % 90, 8 + (i * 53) % 70 });
    const std::vector<Place> places = Pack(128, 128, images);
    ASSERT_EQ(places.size(), images.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& a = places[i];
        EXPECT_LE(a.x + a.width, 128);
        EXPECT_LE(a.y + a.height, 128);
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            const Place& b = places[j];
            const bool apart = a.atlas != b.atlas || a.x + a.width < b.x + 1 || b.x + b.width < a.x + 1
                || a.y + a.height < b.y + 1 || b.y + b.height < a.y + 1;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

} // namespace
