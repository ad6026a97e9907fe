#include "font_atlas.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::tools {
namespace {

using Cells = std::vector<CFontAtlas::Cell>;

Cells Widths(const std::vector<std::uint32_t>& widths)
{
    Cells cells;
    for (std::size_t i = 0; i < widths.size(); ++i)
        cells.push_back({ static_cast<std::uint32_t>('A' + i), widths[i] });
    return cells;
}

// The rectangles the engine's font cache reads back: a letter ends one column
// before the next letter of its line starts, the last one at the line's x_right;
// it is drawn (right - left) columns wide from rows y_top to y_bottom.
void ExpectEngineReadsCells(const CFontAtlas& atlas, const Cells& cells)
{
    ASSERT_EQ(atlas.letters().size(), cells.size());
    for (const CFontAtlas::Line& line : atlas.lines()) {
        EXPECT_EQ(line.y_bottom - line.y_top, atlas.line_height());
        EXPECT_LE(line.y_bottom, atlas.height() - 1) << "the row under a line stays empty";
        for (std::uint32_t i = line.first; i < line.first + line.count; ++i) {
            const CFontAtlas::Letter& letter = atlas.letters()[i];
            const bool last = i + 1 == line.first + line.count;
            const std::uint32_t right = last ? line.x_right : atlas.letters()[i + 1].pos_x - 1;
            SCOPED_TRACE(letter.code);
            EXPECT_EQ(letter.code, cells[i].code);
            EXPECT_EQ(right - letter.pos_x, cells[i].width);
            EXPECT_GE(letter.pos_x, 1u) << "column 0 stays empty";
            EXPECT_LT(right, atlas.width()) << "the column after a cell lies in the picture";
        }
    }
}

TEST(FontAtlas, PlacesCellsInLinesWithEmptyEdges)
{
    const struct {
        const char* label;
        std::vector<std::uint32_t> widths;
        std::uint32_t width;
        std::vector<std::uint32_t> pos_x;
        std::vector<std::uint32_t> line_of;
        std::uint32_t height;
    } cases[] = {
        { "one line", { 5, 3, 4 }, 64, { 1, 7, 11 }, { 0, 0, 0 }, 12 },
        { "wraps when the next cell and its edge do not fit", { 6, 6, 6 }, 16, { 1, 8, 1 }, { 0, 0, 1 }, 23 },
        { "a cell that exactly fits with its edge", { 14, 14 }, 16, { 1, 1 }, { 0, 1 }, 23 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Cells cells = Widths(c.widths);
        CFontAtlas atlas;
        std::string error;
        ASSERT_TRUE(atlas.Layout(cells, 10, c.width, error)) << error;
        EXPECT_EQ(atlas.width(), c.width);
        EXPECT_EQ(atlas.height(), c.height);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(atlas.letters()[i].pos_x, c.pos_x[i]);
            EXPECT_EQ(atlas.letters()[i].line, c.line_of[i]);
            EXPECT_EQ(atlas.lines()[c.line_of[i]].y_top, 1 + c.line_of[i] * 11);
        }
        ExpectEngineReadsCells(atlas, cells);
    }
}

TEST(FontAtlas, RefusesWhatCannotBeLaidOut)
{
    const struct {
        const char* label;
        std::vector<std::uint32_t> widths;
        std::uint32_t width;
    } cases[] = {
        { "no cells", {}, 64 },
        { "a cell without width", { 3, 0 }, 64 },
        { "a cell wider than a line", { 15 }, 16 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CFontAtlas atlas;
        std::string error;
        EXPECT_FALSE(atlas.Layout(Widths(c.widths), 10, c.width, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(FontAtlas, CompactLayoutTakesTheNarrowestSquareEnoughWidth)
{
    // 100 cells of 10: 5 a line at 64 (20 lines, 221 rows), 11 at 128 (10 lines, 111 rows).
    const Cells cells = Widths(std::vector<std::uint32_t>(100, 10));
    CFontAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.LayoutCompact(cells, 10, error)) << error;
    EXPECT_EQ(atlas.width(), 128u);
    EXPECT_EQ(atlas.height(), 111u);
    ExpectEngineReadsCells(atlas, cells);
}

} // namespace
} // namespace quarn::tools
