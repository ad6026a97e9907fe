#include "quarn/core/argb.h"

#include <gtest/gtest.h>

namespace {

using quarn::core::argb;

TEST(Argb, PackedColoursSurviveSetAndGet)
{
    for (const std::uint32_t packed : { 0x00000000u, 0xFFFFFFFFu, 0x80FF0000u, 0x12345678u, 0xFF00FF00u }) {
        SCOPED_TRACE(packed);
        argb colour;
        colour.Set(packed);
        EXPECT_EQ(colour.Get(), packed);
    }
}

TEST(Argb, SetSplitsChannelsAsArgb)
{
    argb colour;
    colour.Set(0x80FF4000u);
    EXPECT_FLOAT_EQ(colour.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour.r, 1.0f);
    EXPECT_FLOAT_EQ(colour.g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour.b, 0.0f);
}

TEST(Argb, GetPacksUnmaskedAndNegativesAsZero)
{
    // 1.2 * 255 = 306 = 0x132: the red byte becomes 0x32 and 1 carries into alpha.
    EXPECT_EQ((argb { 1.2f, 0.0f, 0.0f, 0.0f }.Get()), 0x01320000u);
    EXPECT_EQ((argb { -0.5f, 0.0f, 0.0f, 1.0f }.Get()), 0xFF000000u);
}

TEST(Argb, ArithmeticCoversAlphaAndClampChangesNothing)
{
    const argb x { 0.2f, 0.4f, 0.6f, 0.8f };
    const argb y { 0.1f, 0.1f, 0.1f, 0.1f };
    const argb sum = x + y;
    const argb diff = x - y;
    const argb twice = x * 2.0f;
    const argb half = x / 2.0f;
    EXPECT_FLOAT_EQ(sum.a, 0.9f);
    EXPECT_FLOAT_EQ(diff.r, 0.1f);
    EXPECT_FLOAT_EQ(twice.a, 1.6f);
    EXPECT_FLOAT_EQ(half.b, 0.3f);
    EXPECT_FLOAT_EQ(twice.Clamp().a, 1.6f);
}

} // namespace
