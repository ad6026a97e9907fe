#include "art_pieces.h"
#include "plan_painter.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace quarn::tools {
namespace {

CImage Paint(const std::string& name)
{
    CImage picture;
    std::string error;
    EXPECT_TRUE(CArtPieces::Paint(name, picture, error)) << error;
    return picture;
}

// Alpha summed over a rectangle.
std::uint64_t Coverage(
    const CImage& p, std::uint32_t left, std::uint32_t top, std::uint32_t w, std::uint32_t h)
{
    std::uint64_t sum = 0;
    for (std::uint32_t y = top; y < top + h; ++y)
        for (std::uint32_t x = left; x < left + w; ++x)
            sum += p.at(x, y)[3];
    return sum;
}

TEST(ArtPieces, PaintsEveryPieceAtTheSizeTheSpriteScriptUses)
{
    const struct {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
    } cases[] = {
        { "chips", 384, 64 },
        { "balls", 512, 192 },
        { "field", 512, 128 },
        { "selection", 64, 64 },
        { "sparkle", 512, 64 },
        { "button", 192, 168 },
        { "panel", 256, 256 },
        { "controls", 256, 256 },
        { "hint_icons", 192, 48 },
        { "background", 1024, 768 },
        { "title_card", 1024, 768 },
        { "trophies", 1024, 256 },
        { "side_decor", 256, 768 },
        { "pointer", 32, 32 },
        { "game_panels", 512, 384 },
        { "particle_star", 32, 32 },
        { "particle_spark", 64, 16 },
        { "particle_glow", 64, 64 },
        { "particle_puff", 64, 64 },
        { "particle_shard", 64, 16 },
        { "particle_digit_0", 32, 32 },
        { "particle_digit_1", 32, 32 },
        { "particle_digit_2", 32, 32 },
        { "particle_digit_3", 32, 32 },
        { "particle_digit_4", 32, 32 },
        { "particle_digit_5", 32, 32 },
        { "particle_digit_6", 32, 32 },
        { "particle_digit_7", 32, 32 },
        { "particle_digit_8", 32, 32 },
        { "particle_digit_9", 32, 32 },
        { "menu_awards", 448, 128 },
        { "particle_word_match", 128, 40 },
        { "particle_word_combo", 128, 40 },
        { "epochs", 672, 384 },
    };
    struct Case {
        std::string name;
        std::uint32_t width;
        std::uint32_t height;
    };
    std::vector<Case> all;
    for (const auto& c : cases)
        all.push_back({ c.name, c.width, c.height });
    // The shop's plans of every construction, their icons and the puzzle's frames.
    for (const std::string& id : CPlanPainter::Constructions()) {
        all.push_back({ "plan_" + id, 320, 240 });
        all.push_back({ "plan_" + id + "_solved", 320, 240 });
    }
    all.push_back({ "shop_icons", 768, 512 });
    all.push_back({ "plan_frames", 256, 64 });
    all.push_back({ "shop_marks", 160, 80 });
    // The city view's valley, trees and every epoch's buildings.
    all.push_back({ "city_valley", 1024, 768 });
    all.push_back({ "city_trees", 1024, 768 });
    for (int epoch = 1; epoch <= 8; ++epoch) {
        all.push_back({ "city_epoch_" + std::to_string(epoch), 512, 576 });
        all.push_back({ "city_glow_" + std::to_string(epoch), 512, 576 });
    }
    ASSERT_EQ(CArtPieces::Names().size(), all.size());
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        const CImage picture = Paint(c.name);
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_EQ(picture.height(), c.height);
        EXPECT_GT(Coverage(picture, 0, 0, c.width, c.height), 0u);
        // The same piece always gives the same pixels.
        EXPECT_EQ(Paint(c.name).pixels(), picture.pixels());
    }
}

TEST(ArtPieces, HintArrowsReachTheirCellEdgeOnlyAtTheirTips)
{
    // The sprites place an arrow by its tip: the down arrow's at (24, 47), the up arrow's at (72, 0).
    const CImage picture = Paint("hint_icons");
    EXPECT_GT(Coverage(picture, 23, 46, 3, 2), 0u);
    EXPECT_EQ(Coverage(picture, 0, 46, 16, 2), 0u);
    EXPECT_GT(Coverage(picture, 71, 0, 3, 2), 0u);
    EXPECT_EQ(Coverage(picture, 48, 0, 16, 2), 0u);
}

TEST(ArtPieces, FramesOfAStripStayInsideTheirCells)
{
    // A frame that spills into its neighbour's cell shows up at the cell edges.
    const struct {
        const char* name;
        std::uint32_t frames;
        std::uint32_t cell;
    } cases[] = { { "chips", 6, 64 }, { "sparkle", 8, 64 }, { "balls", 22, 64 }, { "field", 15, 64 },
        { "particle_spark", 4, 16 }, { "particle_shard", 4, 16 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CImage picture = Paint(c.name);
        const std::uint32_t n = c.cell;
        const std::uint32_t columns = picture.width() / n;
        std::set<std::vector<std::uint8_t>> distinct;
        for (std::uint32_t i = 0; i < c.frames; ++i) {
            SCOPED_TRACE(i);
            const std::uint32_t x = i % columns * n;
            const std::uint32_t y = i / columns * n;
            EXPECT_EQ(Coverage(picture, x, y, 1, n), 0u);
            EXPECT_EQ(Coverage(picture, x + n - 1, y, 1, n), 0u);
            EXPECT_EQ(Coverage(picture, x, y, n, 1), 0u);
            EXPECT_EQ(Coverage(picture, x, y + n - 1, n, 1), 0u);
            EXPECT_GT(Coverage(picture, x, y, n, n), 0u) << "every frame is painted";
            std::vector<std::uint8_t> cell;
            for (std::uint32_t row = y; row < y + n; ++row)
                cell.insert(cell.end(), picture.at(x, row), picture.at(x, row) + n * 4);
            distinct.insert(cell);
        }
        EXPECT_EQ(distinct.size(), c.frames) << "every frame differs from the others";
    }
}

TEST(ArtPieces, TheBackgroundIsOpaqueAndUnknownPiecesAreRefused)
{
    const CImage background = Paint("background");
    EXPECT_EQ(Coverage(background, 0, 0, 1024, 768), 1024u * 768u * 255u);

    CImage picture;
    std::string error;
    EXPECT_FALSE(CArtPieces::Paint("unicorn", picture, error));
    EXPECT_NE(error.find("unicorn"), std::string::npos);
}

} // namespace
} // namespace quarn::tools
