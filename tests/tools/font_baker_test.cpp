#include "font_baker.h"
#include "glyph_rasterizer.h"

#include <gtest/gtest.h>
#include <string>

namespace quarn::tools {
namespace {

std::uint64_t AlphaSum(
    const CImage& picture, std::uint32_t left, std::uint32_t top, std::uint32_t right, std::uint32_t bottom)
{
    std::uint64_t sum = 0;
    for (std::uint32_t y = top; y < bottom; ++y)
        for (std::uint32_t x = left; x < right; ++x)
            sum += picture.at(x, y)[3];
    return sum;
}

CFontBaker::Settings Settings(std::uint32_t line_height)
{
    CFontBaker::Settings settings;
    settings.font_path = QUARN_FONT_SANS;
    settings.line_height = line_height;
    settings.alias = "ui";
    settings.texture = "font_ui";
    return settings;
}

TEST(FontBaker, EveryLetterFitsItsCellAndTheEdgesStayEmpty)
{
    for (const std::uint32_t line_height : { 16u, 24u, 44u }) {
        SCOPED_TRACE(line_height);
        CFontBaker baker;
        std::string error;
        ASSERT_TRUE(baker.Bake(Settings(line_height), error)) << error;
        const CImage& picture = baker.picture();
        const CFontAtlas& atlas = baker.atlas();
        ASSERT_EQ(picture.width(), atlas.width());
        ASSERT_EQ(picture.height(), atlas.height());
        // Printable ASCII and Latin-1 are all in DejaVu Sans.
        EXPECT_EQ(atlas.letters().size(), 95u + 96u);

        // Each cell holds all of its letter's ink: what FreeType renders at the
        // chosen size sums to what the cell holds.
        CGlyphRasterizer rasterizer;
        ASSERT_TRUE(rasterizer.Open(QUARN_FONT_SANS, error)) << error;
        ASSERT_TRUE(rasterizer.SetPixelSize(baker.pixel_size()));
        std::uint64_t total = 0;
        for (const CFontAtlas::Letter& letter : atlas.letters()) {
            SCOPED_TRACE(letter.code);
            const CFontAtlas::Line& line = atlas.lines()[letter.line];
            CGlyphRasterizer::Glyph glyph;
            ASSERT_TRUE(rasterizer.Render(letter.code, glyph));
            std::uint64_t ink = 0;
            for (std::uint8_t value : glyph.coverage)
                ink += value;
            const std::uint64_t cell
                = AlphaSum(picture, letter.pos_x, line.y_top, letter.pos_x + letter.width, line.y_bottom);
            EXPECT_EQ(cell, ink);
            // The column the engine takes as the right edge is empty.
            EXPECT_EQ(AlphaSum(picture, letter.pos_x + letter.width, line.y_top,
                          letter.pos_x + letter.width + 1, line.y_bottom),
                0u);
            EXPECT_EQ(line.y_bottom - line.y_top, line_height);
            total += cell;
        }
        // Nothing lies outside the cells.
        EXPECT_EQ(AlphaSum(picture, 0, 0, picture.width(), picture.height()), total);
        // White letters: colour comes from the label, coverage from the alpha.
        for (std::size_t i = 0; i < picture.pixels().size(); i += 4)
            ASSERT_EQ(picture.pixels()[i] + picture.pixels()[i + 1] + picture.pixels()[i + 2], 3 * 255);
    }
}

TEST(FontBaker, RefusesWhatItCannotBake)
{
    const struct {
        const char* label;
        std::string font;
        std::uint32_t line_height;
        std::uint32_t unknown_letter;
    } cases[] = {
        { "a missing font file", "/nonexistent/font.ttf", 24, '?' },
        { "a line height below the range", QUARN_FONT_SANS, 3, '?' },
        { "an unknown letter that is not baked", QUARN_FONT_SANS, 24, 0x263A },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CFontBaker::Settings settings = Settings(c.line_height);
        settings.font_path = c.font;
        settings.unknown_letter = c.unknown_letter;
        CFontBaker baker;
        std::string error;
        EXPECT_FALSE(baker.Bake(settings, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace quarn::tools
