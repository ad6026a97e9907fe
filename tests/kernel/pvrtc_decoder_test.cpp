#include "graphics/impl/pvrtc_decoder.h"
#include "pvr_test_files.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using quarn::kernel_impl::CPvrtcDecoder;
using quarn::kernel_impl::DecodedImage;
using quarn::test::AppendPvrtcWord;
using quarn::test::UniformPvrtc;

using Rgba = std::array<int, 4>;

Rgba PixelAt(const DecodedImage& image, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4u;
    return { image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3] };
}

// Colour words: colour B in the high half, colour A (with the mode flag in bit 0) in the low half.
constexpr std::uint32_t k_opaque_black_a = 0x8000u;
constexpr std::uint32_t k_opaque_white_b = 0xFFFFu << 16;
constexpr std::uint32_t k_black_to_white = k_opaque_white_b | k_opaque_black_a;
constexpr std::uint32_t k_mode_flag = 1u;

TEST(PvrtcDecoder, MortonIndexInterleavesWithYLowest)
{
    // A 16x4 grid: the low four bits interleave x and y, x's upper bits follow.
    EXPECT_EQ(CPvrtcDecoder::MortonIndex(13, 2, 16, 4), 54u);
    EXPECT_EQ(CPvrtcDecoder::MortonIndex(0, 1, 16, 4), 1u);
    EXPECT_EQ(CPvrtcDecoder::MortonIndex(1, 0, 16, 4), 2u);
    // Taller than wide: y's upper bits follow.
    EXPECT_EQ(CPvrtcDecoder::MortonIndex(1, 3, 2, 4), 3u | 1u << 2);
    EXPECT_EQ(CPvrtcDecoder::MortonIndex(0, 0, 1, 1), 0u);
}

TEST(PvrtcDecoder, DataSizeHasAtLeastTwoByTwoWords)
{
    EXPECT_EQ(CPvrtcDecoder::DataSize(1, 1, false), 32u);
    EXPECT_EQ(CPvrtcDecoder::DataSize(8, 8, false), 32u);
    EXPECT_EQ(CPvrtcDecoder::DataSize(16, 8, false), 64u);
    EXPECT_EQ(CPvrtcDecoder::DataSize(8, 8, true), 32u);
    EXPECT_EQ(CPvrtcDecoder::DataSize(32, 16, true), 128u);
}

TEST(PvrtcDecoder, UniformColourComesBackExactly)
{
    // Colour A opaque: red 31, green 16, blue 8 of 4 bits (17 of 5); modulation 0 shows A alone.
    const std::uint32_t colour_a = 0x8000u | 31u << 10 | 16u << 5 | 8u << 1;
    const std::uint32_t colours = 0x8000u << 16 | colour_a;
    const Rgba expected = { 255, 132, 140, 255 };

    struct Case {
        int width, height;
        bool two_bpp;
    } cases[] = { { 8, 8, false }, { 4, 4, false }, { 1, 1, false }, { 32, 16, false }, { 16, 8, true },
        { 8, 4, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.two_bpp ? " 2bpp" : " 4bpp"));
        const std::uint64_t bytes = CPvrtcDecoder::DataSize(c.width, c.height, c.two_bpp);
        const auto data = UniformPvrtc(bytes / 8, 0, colours);
        DecodedImage image;
        ASSERT_TRUE(
            CPvrtcDecoder::Decode(data.data(), data.size(), c.width, c.height, c.two_bpp, false, image));
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(c.width * c.height * 4));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(PixelAt(image, x, y), expected) << "at " << x << "," << y;
    }
}

TEST(PvrtcDecoder, FourBppModulationWeightsAndPunchThrough)
{
    struct Case {
        const char* name;
        std::uint32_t modulation;
        std::uint32_t colours;
        bool opaque;
        Rgba expected;
    } cases[] = {
        { "standard 00", 0x00000000u, k_black_to_white, false, { 0, 0, 0, 255 } },
        { "standard 01 is 3/8", 0x55555555u, k_black_to_white, false, { 95, 95, 95, 255 } },
        { "standard 10 is 5/8", 0xAAAAAAAAu, k_black_to_white, false, { 159, 159, 159, 255 } },
        { "standard 11", 0xFFFFFFFFu, k_black_to_white, false, { 255, 255, 255, 255 } },
        { "punch-through 01 is half", 0x55555555u, k_black_to_white | k_mode_flag, false,
            { 127, 127, 127, 255 } },
        { "punch-through 10 is transparent", 0xAAAAAAAAu, k_black_to_white | k_mode_flag, false,
            { 127, 127, 127, 0 } },
        { "punch-through 11", 0xFFFFFFFFu, k_black_to_white | k_mode_flag, false, { 255, 255, 255, 255 } },
        { "RGB variant ignores alpha", 0xAAAAAAAAu, k_black_to_white | k_mode_flag, true,
            { 127, 127, 127, 255 } },
        // Translucent colour A: alpha 7 of 3 bits is 14 of 4 bits, so 238, not 255.
        { "translucent A", 0x00000000u, 0x8000u << 16 | 7u << 12 | 15u << 8, false, { 255, 0, 0, 238 } },
        // Translucent colour B: alpha 0, red 15 of 4 bits.
        { "translucent B", 0xFFFFFFFFu, (15u << 8) << 16 | k_opaque_black_a, false, { 255, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = UniformPvrtc(4, c.modulation, c.colours);
        DecodedImage image;
        ASSERT_TRUE(CPvrtcDecoder::Decode(data.data(), data.size(), 8, 8, false, c.opaque, image));
        EXPECT_EQ(PixelAt(image, 0, 0), c.expected);
        EXPECT_EQ(PixelAt(image, 5, 7), c.expected);
    }
}

TEST(PvrtcDecoder, TwoBppModulationModes)
{
    // Mode flag clear: one bit per pixel. Mode flag set: two bits on a checkerboard, the
    // other pixels interpolated; bit 0 and bit 20 pick the interpolation.
    struct Probe {
        int x, y, grey;
    };
    struct Case {
        const char* name;
        std::uint32_t modulation;
        std::uint32_t colours;
        std::vector<Probe> probes;
    } cases[] = {
        { "one bit per pixel", 0x00000001u, k_black_to_white, { { 0, 0, 255 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        // Pixel (0,0) keeps one bit (0 here); others are 3. Its right neighbour averages four.
        { "four neighbours", 0xFFFFFFFCu, k_black_to_white | k_mode_flag,
            { { 0, 0, 0 }, { 1, 0, 191 }, { 2, 0, 255 }, { 0, 1, 191 } } },
        { "horizontal", 0xFFEFFFFDu, k_black_to_white | k_mode_flag,
            { { 0, 0, 0 }, { 1, 0, 127 }, { 0, 1, 255 } } },
        { "vertical", 0xFFFFFFFDu, k_black_to_white | k_mode_flag,
            { { 0, 0, 0 }, { 1, 0, 255 }, { 0, 1, 127 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = UniformPvrtc(4, c.modulation, c.colours);
        DecodedImage image;
        ASSERT_TRUE(CPvrtcDecoder::Decode(data.data(), data.size(), 16, 8, true, false, image));
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
            EXPECT_EQ(PixelAt(image, p.x, p.y), (Rgba { p.grey, p.grey, p.grey, 255 }));
            // Every word is the same, so the next word along shows the same.
            EXPECT_EQ(PixelAt(image, p.x + 8, p.y), (Rgba { p.grey, p.grey, p.grey, 255 }));
        }
    }
}

TEST(PvrtcDecoder, WordsAreMortonOrderedAndCentredOnTheirBlocks)
{
    // A 16x8 texture at 4 bpp is a 4x2 grid; word i of the data belongs to block k_block_of[i].
    const int k_block_of[8][2]
        = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 }, { 3, 0 }, { 3, 1 } };
    auto red_of = [](int bx, int by) { return 1 + bx * 2 + by * 8; }; // 5-bit red per block
    std::vector<std::uint8_t> data;
    for (const auto& block : k_block_of) {
        const std::uint32_t colour_a = 0x8000u | static_cast<std::uint32_t>(red_of(block[0], block[1])) << 10;
        AppendPvrtcWord(data, 0, 0x8000u << 16 | colour_a);
    }
    DecodedImage image;
    ASSERT_TRUE(CPvrtcDecoder::Decode(data.data(), data.size(), 16, 8, false, false, image));
    for (int by = 0; by < 2; ++by) {
        for (int bx = 0; bx < 4; ++bx) {
            const int red5 = red_of(bx, by);
            EXPECT_EQ(PixelAt(image, bx * 4 + 2, by * 4 + 2), (Rgba { red5 << 3 | red5 >> 2, 0, 0, 255 }))
                << "block " << bx << "," << by;
        }
    }
    // Half way between the centres of blocks (0,0) and (1,0): the mean of red 1 and 3 of 5 bits.
    EXPECT_EQ(PixelAt(image, 4, 2)[0], 16);
    // Wrapping: pixel (0,2) lies half way between the centres of block (3,0), at x = 14 seen
    // as -2, and block (0,0).
    const int sum = red_of(3, 0) * 2 * 4 + red_of(0, 0) * 2 * 4; // weights (4 - 2) x 4 and 2 x 4
    EXPECT_EQ(PixelAt(image, 0, 2)[0], sum / 2 + sum / 64);
}

TEST(PvrtcDecoder, RefusesBadSizes)
{
    const auto data = UniformPvrtc(64, 0, k_black_to_white);
    DecodedImage image;
    EXPECT_FALSE(CPvrtcDecoder::Decode(data.data(), data.size(), 12, 8, false, false, image));
    EXPECT_FALSE(CPvrtcDecoder::Decode(data.data(), data.size(), 0, 8, false, false, image));
    EXPECT_FALSE(CPvrtcDecoder::Decode(data.data(), 31, 8, 8, false, false, image));
    EXPECT_FALSE(CPvrtcDecoder::Decode(data.data(), data.size(), 16384, 8, false, false, image));
    EXPECT_FALSE(CPvrtcDecoder::Decode(nullptr, 0, 8, 8, false, false, image));
    EXPECT_TRUE(image.rgba.empty());
}

} // namespace
