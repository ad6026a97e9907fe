#include "image.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quarn::tools {
namespace {

TEST(Image, GraysWithTheEngineWeightsAndKeepsAlpha)
{
    const struct {
        std::uint8_t rgba[4];
        std::uint8_t gray;
    } cases[] = {
        { { 10, 20, 30, 77 }, 25 }, // (10 + 60 + 180) / 10
        { { 255, 255, 255, 255 }, 255 }, { { 255, 0, 0, 0 }, 25 }, // red weighs least
        { { 0, 0, 255, 128 }, 153 }, // blue weighs most
        { { 9, 0, 0, 1 }, 0 }, // integer division
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.gray));
        CImage image(1, 1);
        std::copy(c.rgba, c.rgba + 4, image.pixels().begin());
        const CImage gray = image.Grayed();
        const std::uint8_t expected[4] = { c.gray, c.gray, c.gray, c.rgba[3] };
        EXPECT_TRUE(std::equal(expected, expected + 4, gray.at(0, 0)));
        // A gray picture grays to itself, so graying twice is harmless.
        EXPECT_EQ(gray.Grayed().pixels(), gray.pixels());
    }
}

} // namespace
} // namespace quarn::tools
