#include "graphics/impl/pvr_container.h"
#include "graphics/impl/pvrtc_decoder.h"
#include "pvr_test_files.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using quarn::kernel_impl::CPvrContainer;
using quarn::kernel_impl::CPvrtcDecoder;
using quarn::kernel_impl::DecodedImage;
using quarn::test::PvrChannels;
using quarn::test::PvrLegacy;
using quarn::test::PvrV3;
using quarn::test::PvrV3Header;
using quarn::test::UniformPvrtc;

using Bytes = std::vector<std::uint8_t>;

struct PackedCase {
    const char* name;
    std::uint64_t v3_format;
    std::uint32_t v3_channel_type;
    std::uint32_t legacy_format; // 0: the legacy header has no such format
    Bytes pixel;
    Bytes expected;
};

const PackedCase k_packed_cases[] = {
    { "RGBA8888", PvrChannels("rgba", 8, 8, 8, 8), 0, 0x12, { 1, 2, 3, 4 }, { 1, 2, 3, 4 } },
    { "BGRA8888", PvrChannels("bgra", 8, 8, 8, 8), 0, 0x1A, { 1, 2, 3, 4 }, { 3, 2, 1, 4 } },
    { "RGB888", PvrChannels("rgb", 8, 8, 8), 0, 0x15, { 9, 8, 7 }, { 9, 8, 7, 255 } },
    // 16-bit words, little-endian, first channel in the top bits.
    { "RGB565", PvrChannels("rgb", 5, 6, 5), 4, 0x13, { 0x10, 0xF8 }, { 255, 0, 132, 255 } },
    { "RGBA4444", PvrChannels("rgba", 4, 4, 4, 4), 4, 0x10, { 0x01, 0xF8 }, { 255, 136, 0, 17 } },
    { "RGBA5551", PvrChannels("rgba", 5, 5, 5, 1), 4, 0x11, { 0xC3, 0x07 }, { 0, 255, 8, 255 } },
    { "LA88", PvrChannels("la", 8, 8), 0, 0x17, { 50, 60 }, { 50, 50, 50, 60 } },
    { "L8", PvrChannels("l", 8), 0, 0x16, { 90 }, { 90, 90, 90, 255 } },
    { "A8", PvrChannels("a", 8), 0, 0x1B, { 33 }, { 0, 0, 0, 33 } },
};

class PvrContainerPacked : public testing::TestWithParam<PackedCase> { };

TEST_P(PvrContainerPacked, DecodesOnePixelFromBothHeaders)
{
    const PackedCase& c = GetParam();
    PvrV3Header header;
    header.format = c.v3_format;
    header.channel_type = c.v3_channel_type;
    const Bytes file = PvrV3(header, c.pixel);
    DecodedImage image;
    ASSERT_TRUE(CPvrContainer::Decode(file.data(), static_cast<std::uint32_t>(file.size()), image));
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.rgba, c.expected);

    if (c.legacy_format) {
        const Bytes legacy = PvrLegacy(c.legacy_format, 1, 1, c.pixel);
        DecodedImage from_legacy;
        ASSERT_TRUE(
            CPvrContainer::Decode(legacy.data(), static_cast<std::uint32_t>(legacy.size()), from_legacy));
        EXPECT_EQ(from_legacy.rgba, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PvrContainerPacked, testing::ValuesIn(k_packed_cases),
    [](const testing::TestParamInfo<PackedCase>& param_info) { return std::string(param_info.param.name); });

TEST(PvrContainer, RowsComeFromTheTopAndSkipMetadata)
{
    PvrV3Header header;
    header.format = PvrChannels("rgba", 8, 8, 8, 8);
    header.width = 2;
    header.height = 2;
    header.metadata_size = 12;
    const Bytes pixels = { 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4 };
    const Bytes file = PvrV3(header, pixels);
    CPvrContainer container;
    ASSERT_TRUE(container.Parse(file.data(), static_cast<std::uint32_t>(file.size())));
    EXPECT_EQ(container.GetWidth(), 2);
    EXPECT_EQ(container.GetHeight(), 2);
    DecodedImage image;
    ASSERT_TRUE(container.DecodeTopLevel(image));
    EXPECT_EQ(image.rgba, pixels);
}

TEST(PvrContainer, LegacyTwiddledDataIsReordered)
{
    // A 4x2 grid in Morton order: the bits of x and y interleaved, y lowest.
    const Bytes stored = { 0, 10, 20, 30, 40, 50, 60, 70 };
    const Bytes file = PvrLegacy(0x16 | 0x200, 4, 2, stored);
    DecodedImage image;
    ASSERT_TRUE(CPvrContainer::Decode(file.data(), static_cast<std::uint32_t>(file.size()), image));
    const int expected_rows[2][4] = { { 0, 20, 40, 60 }, { 10, 30, 50, 70 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.rgba[(y * 4 + x) * 4], expected_rows[y][x]) << x << "," << y;
}

TEST(PvrContainer, PvrtcAlphaFollowsTheDeclaredFormat)
{
    // Punch-through words: every pixel is transparent unless the format has no alpha.
    const std::uint32_t punch_colours = 0xFFFFu << 16 | 0x8000u | 1u;
    const Bytes words = UniformPvrtc(4, 0xAAAAAAAAu, punch_colours);
    struct Case {
        const char* name;
        Bytes file;
        int alpha;
    };
    PvrV3Header rgba;
    rgba.format = 3; // PVRTC 4 bpp RGBA
    rgba.width = rgba.height = 8;
    PvrV3Header rgb = rgba;
    rgb.format = 2; // PVRTC 4 bpp RGB
    PvrV3Header two_bpp = rgba;
    two_bpp.format = 1; // PVRTC 2 bpp RGBA
    two_bpp.width = 16;
    const Case cases[] = {
        { "v3 RGBA", PvrV3(rgba, words), 0 },
        { "v3 RGB", PvrV3(rgb, words), 255 },
        { "v3 2bpp RGBA", PvrV3(two_bpp, UniformPvrtc(4, 0xAAAAAAAAu, punch_colours)), -1 },
        { "legacy with alpha flag", PvrLegacy(0x19 | 0x8000, 8, 8, words), 0 },
        { "legacy with alpha mask", PvrLegacy(0x19, 8, 8, words, 0xFF000000u), 0 },
        { "legacy without alpha", PvrLegacy(0x19, 8, 8, words), 255 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        ASSERT_TRUE(CPvrContainer::Decode(c.file.data(), static_cast<std::uint32_t>(c.file.size()), image));
        if (c.alpha >= 0) {
            EXPECT_EQ(image.rgba[3], c.alpha);
        }
        EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
    }
}

TEST(PvrContainer, RefusesBrokenContainers)
{
    PvrV3Header good;
    good.format = PvrChannels("rgba", 8, 8, 8, 8);
    good.width = good.height = 2;
    const Bytes pixels(16, 7);

    auto with = [&](auto change) {
        PvrV3Header header = good;
        change(header);
        return PvrV3(header, pixels);
    };
    Bytes truncated_header = PvrV3(good, pixels);
    truncated_header.resize(30);
    Bytes short_data = PvrV3(good, pixels);
    short_data.pop_back();
    Bytes legacy_short = PvrLegacy(0x12, 2, 2, pixels);
    legacy_short.resize(legacy_short.size() - 4);

    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        { "truncated header", truncated_header },
        { "data shorter than the picture", short_data },
        { "metadata past the end", with([](PvrV3Header& h) { h.metadata_size = 0xFFFFFFF0u; }) },
        { "zero width", with([](PvrV3Header& h) { h.width = 0; }) },
        { "absurd width", with([](PvrV3Header& h) { h.width = 100000; }) },
        { "absurd height", with([](PvrV3Header& h) { h.height = 0xFFFFFFFFu; }) },
        { "zero depth", with([](PvrV3Header& h) { h.depth = 0; }) },
        { "ETC1", with([](PvrV3Header& h) { h.format = 6; }) },
        { "signed channels", with([](PvrV3Header& h) { h.channel_type = 1; }) },
        { "float channels", with([](PvrV3Header& h) { h.channel_type = 12; }) },
        { "16-bit channels", with([](PvrV3Header& h) { h.format = PvrChannels("rgba", 16, 16, 16, 16); }) },
        { "unknown channel name", with([](PvrV3Header& h) { h.format = PvrChannels("rgbx", 8, 8, 8, 8); }) },
        { "odd bit total", with([](PvrV3Header& h) { h.format = PvrChannels("rgb", 5, 5, 5); }) },
        { "PVRTC not a power of two", with([](PvrV3Header& h) {
             h.format = 3;
             h.width = 12;
             h.height = 8;
         }) },
        { "legacy unknown format", PvrLegacy(0x05, 2, 2, pixels) },
        { "legacy data short", legacy_short },
        { "legacy absurd size", PvrLegacy(0x12, 9000, 2, pixels) },
        { "legacy twiddled odd size", PvrLegacy(0x12 | 0x200, 3, 2, Bytes(24, 0)) },
        { "legacy PVRTC short", PvrLegacy(0x19, 8, 8, Bytes(31, 0)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        EXPECT_FALSE(CPvrContainer::Decode(c.file.data(), static_cast<std::uint32_t>(c.file.size()), image));
        EXPECT_TRUE(image.rgba.empty());
        EXPECT_EQ(image.width, 0);
    }
}

} // namespace
