#include "art_pieces.h"
#include "plan_painter.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <utility>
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
        { "trophies", 1024, 384 },
        { "side_decor", 256, 768 },
        { "pointer", 32, 32 },
        { "game_panels", 512, 384 },
        { "bonus_slots", 288, 144 },
        { "awards", 512, 256 },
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
        { "ribbons", 96, 96 },
        { "particle_word_match", 128, 40 },
        { "particle_word_combo", 128, 40 },
        { "epochs", 672, 384 },
        { "mail_banner", 600, 240 },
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
    // The other puzzle kinds: rings and jigsaw pieces of every plan, the cards
    // and the search items.
    for (const std::string& id : CPlanPainter::Constructions()) {
        all.push_back({ "plan_" + id + "_rings", 720, 240 });
        all.push_back({ "plan_" + id + "_jigsaw", 448, 336 });
    }
    all.push_back({ "plan_cards", 384, 576 });
    all.push_back({ "plan_card_grid", 320, 240 });
    all.push_back({ "plan_jigsaw_board", 320, 240 });
    all.push_back({ "search_items", 576, 48 });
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

// A press on a ring's hole must fall through to the ring beneath: each ring is
// opaque only between its radii, and the pieces' knobs reach into the margin.
TEST(ArtPieces, RingsAreOpaqueOnlyBetweenTheirRadiiAndPiecesKeepTheirMargins)
{
    const CImage rings = Paint("plan_hut_rings");
    const struct {
        std::uint32_t x; // in the 720x240 strip; rows at the cells' centre line
        bool opaque;
    } cases[] = {
        { 120, false }, { 120 + 60, false }, { 120 + 100, true }, // outer ring: its hole, its band
        { 360, false }, { 360 + 60, true }, { 360 + 100, false }, // middle ring
        { 600, true }, { 600 + 60, false }, // inner disc
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(rings.at(c.x, 120)[3] > 200, c.opaque);
    }
    EXPECT_EQ(rings.at(2, 2)[3], 0) << "outside the outer ring";
    const CImage pieces = Paint("plan_hut_jigsaw");
    EXPECT_EQ(pieces.at(56, 56)[3], 255) << "the middle of piece (0, 0)";
    EXPECT_EQ(pieces.at(2, 2)[3], 0) << "the top-left margin of the top-left piece";
}

// A jigsaw piece's outline is its own at every quarter turn, and differs from
// itself at every other: the outlines on the board tell a person where a piece
// goes and which way up, though much of a blueprint looks alike.
TEST(ArtPieces, EveryJigsawPieceHasAnOutlineOfItsOwnAtEveryTurn)
{
    constexpr std::uint32_t cell = 112;
    const CImage pieces = Paint("plan_hut_jigsaw");
    // The piece's opaque pixels, its cell turned by quarter turns clockwise.
    const auto outline = [&pieces](int index, int turns) {
        const std::uint32_t left = static_cast<std::uint32_t>(index % 4) * cell;
        const std::uint32_t top = static_cast<std::uint32_t>(index / 4) * cell;
        std::vector<bool> opaque(cell * cell);
        for (std::uint32_t y = 0; y < cell; ++y) {
            for (std::uint32_t x = 0; x < cell; ++x) {
                std::uint32_t u = x;
                std::uint32_t v = y;
                for (int t = 0; t < turns; ++t)
                    std::tie(u, v) = std::pair { cell - 1 - v, u };
                opaque[v * cell + u] = pieces.at(left + x, top + y)[3] > 128;
            }
        }
        return opaque;
    };
    const auto alike = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        std::size_t differ = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            differ += a[i] != b[i] ? 1 : 0;
        return differ < a.size() / 100;
    };
    for (int a = 0; a < 12; ++a) {
        for (int b = a; b < 12; ++b) {
            for (int turns = a == b ? 1 : 0; turns < 4; ++turns) {
                EXPECT_FALSE(alike(outline(a, 0), outline(b, turns)))
                    << "pieces " << a << " and " << b << " at " << turns * 90 << " degrees";
            }
        }
    }
}

TEST(ArtPieces, EveryMedalAndCupIsDrawnInsideItsOwnCell)
{
    // The cells of the sprite script: four medals and five cups at 96, then the
    // four medals and six cups at 40. Each differs from the others and leaves a
    // clear border, so that neighbours never bleed into a sprite.
    const CImage picture = Paint("awards");
    struct Cell {
        std::uint32_t x;
        std::uint32_t y;
        std::uint32_t size;
    };
    std::vector<Cell> cells;
    for (std::uint32_t i = 0; i < 4; ++i)
        cells.push_back({ 96 * i, 0, 96 });
    for (std::uint32_t i = 0; i < 5; ++i)
        cells.push_back({ 96 * i, 96, 96 });
    for (std::uint32_t i = 0; i < 10; ++i)
        cells.push_back({ 40 * i, 192, 40 });
    std::set<std::vector<std::uint8_t>> distinct;
    for (const Cell& cell : cells) {
        SCOPED_TRACE(std::to_string(cell.x) + "," + std::to_string(cell.y));
        EXPECT_GT(Coverage(picture, cell.x + 1, cell.y + 1, cell.size - 2, cell.size - 2), 0u);
        EXPECT_EQ(Coverage(picture, cell.x, cell.y, cell.size, 1), 0u) << "top";
        EXPECT_EQ(Coverage(picture, cell.x, cell.y + cell.size - 1, cell.size, 1), 0u) << "bottom";
        EXPECT_EQ(Coverage(picture, cell.x, cell.y, 1, cell.size), 0u) << "left";
        EXPECT_EQ(Coverage(picture, cell.x + cell.size - 1, cell.y, 1, cell.size), 0u) << "right";
        std::vector<std::uint8_t> pixels;
        for (std::uint32_t y = cell.y; y < cell.y + cell.size; ++y)
            for (std::uint32_t x = cell.x; x < cell.x + cell.size; ++x)
                pixels.insert(pixels.end(), picture.at(x, y), picture.at(x, y) + 4);
        distinct.insert(pixels);
    }
    EXPECT_EQ(distinct.size(), cells.size());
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

// The valley's river springs from a point in the hills and runs into the bay,
// and its roads run on under water or off the picture: none stops short in the
// grass with a cut straight across it.
TEST(ArtPieces, TheValleysRiverAndRoadsEndInWaterOrOffThePicture)
{
    const CImage valley = Paint("city_valley");
    const int w = static_cast<int>(valley.width());
    const int h = static_cast<int>(valley.height());
    const auto kind = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 'e';
        const std::uint8_t* p = valley.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        const int r = p[0];
        const int g = p[1];
        const int b = p[2];
        if (b > r + 60 && b > g + 30)
            return 'w'; // the river and the bay
        if (std::abs(r - 199) < 14 && std::abs(g - 173) < 14 && std::abs(b - 128) < 14)
            return 'r'; // a road
        if (g > r + 20 && g > b + 20)
            return 'g'; // the grass and the hills
        return '?';
    };

    // A road's end across its width, three pixels clear of its blended edges.
    int road_cuts = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (kind(x, y) == 'r' && kind(x, y - 3) == 'r' && kind(x, y + 3) == 'r'
                && (kind(x - 3, y) == 'g' || kind(x + 3, y) == 'g'))
                ++road_cuts;
        }
    }
    EXPECT_EQ(road_cuts, 0);

    // The water reached from the river under the bridge.
    const int from_x = w * 181 / 1000;
    const int from_y = h / 2;
    ASSERT_EQ(kind(from_x, from_y), 'w');
    std::vector<bool> seen(static_cast<std::size_t>(w) * h, false);
    std::vector<std::pair<int, int>> todo { { from_x, from_y } };
    int top = from_y;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (kind(x, y) != 'w' || seen[static_cast<std::size_t>(y) * w + x])
            continue;
        seen[static_cast<std::size_t>(y) * w + x] = true;
        top = std::min(top, y);
        todo.insert(todo.end(), { { x + 1, y }, { x - 1, y }, { x, y + 1 }, { x, y - 1 } });
    }
    EXPECT_TRUE(seen[static_cast<std::size_t>(h * 8 / 10) * w + 20]) << "the river runs into the bay";
    int source = 0;
    for (int x = 0; x < w; ++x)
        source += seen[static_cast<std::size_t>(top) * w + x] ? 1 : 0;
    EXPECT_LE(source, 4) << "the river springs from a point, at row " << top;
}

// The city scene's blinking "go back" line (centred at 512, 730, about 270
// wide) stands over bare ground, no tree behind its letters.
TEST(ArtPieces, NoTreeStandsBehindTheCityScenesGoBackLine)
{
    EXPECT_EQ(Coverage(Paint("city_trees"), 362, 712, 300, 36), 0u);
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
