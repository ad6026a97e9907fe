#include "level_builder.h"
#include "level_design.h"
#include "level_likeness.h"

#include <gtest/gtest.h>

namespace quarn::tools {
namespace {

LevelDesign Design(int time, const std::string& shape)
{
    LevelDesign design;
    design.first = design.last = 4;
    design.width = 7;
    design.height = 7;
    design.shape = shape;
    design.kinds = 5;
    design.time = time;
    design.goal = "cross";
    design.layers = 1;
    return design;
}

level_file::LevelData Build(const LevelDesign& design, int number)
{
    level_file::LevelData level;
    std::string error;
    EXPECT_TRUE(CLevelBuilder::Build(design, number, level, error)) << error;
    return level;
}

// The level a row of the designs table makes.
level_file::LevelData Build(const std::string& row)
{
    std::vector<LevelDesign> designs;
    std::string error;
    EXPECT_TRUE(CLevelDesigns::Parse(row, designs, error)) << error;
    return designs.size() == 1 ? Build(designs[0], designs[0].first) : level_file::LevelData {};
}

// A square board of width x height cells, each with no piece.
level_file::LevelData Square(int width, int height)
{
    level_file::LevelData level;
    level.width = width;
    level.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            level_file::LevelData::Cell cell;
            cell.x = x;
            cell.y = y;
            cell.ball.active = true;
            cell.ball.generator = y == 0;
            level.cells.push_back(cell);
        }
    }
    return level;
}

// Puzzle layers on the block of size x size cells whose top left cell is at x, y.
void Goal(level_file::LevelData& level, int x, int y, int size)
{
    for (level_file::LevelData::Cell& cell : level.cells) {
        if (cell.x >= x && cell.x < x + size && cell.y >= y && cell.y < y + size)
            cell.tile.puzzle_count = 1;
    }
}

TEST(LevelLikeness, ABoardRepeatedUnderAnotherTimeOrKindsIsTheSameBoard)
{
    const level_file::LevelData first = Build(Design(130, "octagon"), 4);
    LevelDesign quicker = Design(60, "octagon");
    quicker.kinds = 4;
    const level_file::LevelData again = Build(quicker, 4);
    EXPECT_DOUBLE_EQ(CLevelLikeness::Share(first, again), 1.0);

    const std::vector<level_file::LevelData> earlier { Build(Design(130, "square"), 1), first };
    double share = 0.0;
    EXPECT_EQ(CLevelLikeness::MostAlike(earlier, again, share), 1u);
    EXPECT_GE(share, CLevelLikeness::k_alike_share);
}

TEST(LevelLikeness, CountsTheCellsThatLookAlikeOverBothOutlines)
{
    // 10 x 10 cells: each changed cell takes one hundredth off.
    struct Case {
        const char* what;
        void (*change)(level_file::LevelData&);
        double share;
    };
    const Case cases[] = {
        { "nothing", [](level_file::LevelData&) {}, 1.0 },
        { "a goal", [](level_file::LevelData& l) { l.cells[11].tile.puzzle_count = 1; }, 0.99 },
        { "more layers on a goal", [](level_file::LevelData& l) { l.cells[99].tile.puzzle_count = 3; },
            0.99 },
        { "a disabled cell", [](level_file::LevelData& l) { l.cells[14].ball.disable = true; }, 0.99 },
        { "a hole: one cell fewer alike, the union the same",
            [](level_file::LevelData& l) { l.cells.erase(l.cells.begin() + 50); }, 0.99 },
        { "ten goals",
            [](level_file::LevelData& l) {
                for (int k = 0; k < 10; ++k)
                    l.cells[static_cast<std::size_t>(k * 10)].tile.puzzle_count = 2;
            },
            0.9 },
        // From here on a player takes the two for one board.
        { "twenty goals",
            [](level_file::LevelData& l) {
                for (int k = 0; k < 20; ++k)
                    l.cells[static_cast<std::size_t>(k * 3)].tile.puzzle_count = 2;
            },
            0.8 },
        { "twenty-one goals",
            [](level_file::LevelData& l) {
                for (int k = 0; k < 21; ++k)
                    l.cells[static_cast<std::size_t>(k * 3)].tile.puzzle_count = 2;
            },
            0.79 },
        // What no board draws, or what changes with every replay of a design, counts for nothing.
        { "entries for new chips",
            [](level_file::LevelData& l) {
                for (level_file::LevelData::Cell& cell : l.cells)
                    cell.ball.generator = !cell.ball.generator;
            },
            1.0 },
        { "locks, ice, multi and bomb chips",
            [](level_file::LevelData& l) {
                for (int k = 0; k < 11; ++k)
                    l.cells[static_cast<std::size_t>(k * 9)].ball.lock = 2;
                l.cells[13].ball.freeze = 2;
                l.cells[15].ball.type = 31;
                l.cells[16].ball.type = 32;
                l.cells[17].ball.type = 3;
            },
            1.0 },
    };
    level_file::LevelData base = Square(10, 10);
    base.cells[99].tile.puzzle_count = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level_file::LevelData changed = base;
        c.change(changed);
        EXPECT_NEAR(CLevelLikeness::Share(base, changed), c.share, 1e-9);
        EXPECT_NEAR(CLevelLikeness::Share(changed, base), c.share, 1e-9);
        EXPECT_EQ(CLevelLikeness::Share(base, changed) >= CLevelLikeness::k_alike_share, c.share >= 0.8);
    }
    EXPECT_DOUBLE_EQ(CLevelLikeness::Share(level_file::LevelData {}, level_file::LevelData {}), 0.0);
}

TEST(LevelLikeness, BoardsOfOtherSizesStandCentredOnEachOther)
{
    struct Case {
        const char* what;
        int width;
        int height;
        int goal_x; // the goal block of the other board
        int goal_y;
        double share;
    };
    // Against an 8 x 8 board with a 2 x 2 goal block in its middle.
    const Case cases[] = {
        // The extra cells count in the union, alike with nothing.
        { "two columns wider, the block in its middle", 10, 8, 4, 3, 64.0 / 80.0 },
        { "two columns wider, the block where the smaller one has it", 10, 8, 3, 3, 60.0 / 80.0 },
        // One column wider: the centre falls between two cells, and either side counts.
        { "one column wider, the block on the left of its middle", 9, 8, 3, 3, 64.0 / 72.0 },
        { "one column wider, the block on the right of its middle", 9, 8, 4, 3, 64.0 / 72.0 },
        { "a board half as wide inside the whole", 4, 8, 1, 3, 32.0 / 64.0 },
    };
    level_file::LevelData base = Square(8, 8);
    Goal(base, 3, 3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level_file::LevelData other = Square(c.width, c.height);
        Goal(other, c.goal_x, c.goal_y, 2);
        EXPECT_NEAR(CLevelLikeness::Share(base, other), c.share, 1e-9);
        EXPECT_NEAR(CLevelLikeness::Share(other, base), c.share, 1e-9);
    }
}

TEST(LevelLikeness, FindsBoardsThatOnlyMovedTheirPieces)
{
    // Pairs of boards a player took for one, as their designs once stood.
    struct Case {
        const char* first;
        const char* second;
        double share;
        bool alike;
    };
    const Case cases[] = {
        { "15 9x9 octagon 6 300 center 2 3x1 3x1 - - - -", "39 9x9 octagon 6 230 center 2 4x2 3x1 1 1 1 2",
            0.971, true },
        { "36 10x9 stairs 6 240 center 2 4x1 3x1 - 2 1 2", "73 10x9 stairs 6 320 center 2 6x2 4x2 - 1 2 3",
            0.964, true },
        { "40 10x9 arch 6 310 center 2 6x2 4x1 - 2 2 2", "75 10x9 arch 6 510 center 2 8x2 4x3 - 1 2 2", 0.953,
            true },
        { "38 10x9 square 6 250 center 2 4x2 3x2 - 2 - 2", "79 10x9 square 6 390 center 2 8x2 5x2 - 2 2 3",
            0.944, true },
        { "30 10x9 diamond 5 200 center 2 4x1 3x1 - - - 2", "70 10x9 diamond 5 280 center 2 6x2 4x2 1 1 1 2",
            0.931, true },
        { "9 8x8 square 5 120 center 1 3x1 - - - - -", "13 8x8 corners 5 90 center 1 - 2x1 - - - -", 0.938,
            true },
        // The same board with its middle column cut out.
        { "21 9x8 square 6 110 center 1 - - 1 - 2 -", "64 9x8 towers 5 60 center 1 - - - - 2 -", 0.917,
            true },
        { "25 9x9 square 6 140 center 2 - - - 2 - -", "29 9x9 corners 6 340 center 2 - 3x1 - - - 2", 0.926,
            true },
        { "10 9x8 octagon 5 300 cross 1 4x1 - - - - -", "62 9x8 cross 5 60 cross 1 4x1 - - - 1 -", 0.933,
            true },
        // The same ring and top goal, one column wider; only new chips enter elsewhere.
        { "19 9x9 ring 5 500 top 1 - 3x1 - - 2 -", "33 10x9 ring 5 360 top 1 4x1 3x1 - 2 - -", 0.857, true },
        { "12 9x8 square 6 410 center 2 4x2 - - - - -", "20 10x8 stairs 6 890 center 2 4x1 3x1 - - 1 -",
            0.859, true },
        // The same cross goal, only the corners differ.
        { "10 9x8 octagon 5 510 cross 1 4x1 - - - - -", "14 9x8 corners 6 630 cross 1 - 3x1 - - - -", 0.882,
            true },
        { "15 9x9 octagon 6 630 center 2 3x1 3x1 - - - -", "25 9x9 square 6 380 center 2 - - - 2 - -", 0.852,
            true },
        { "36 10x9 stairs 6 710 center 2 4x1 3x1 - 2 1 2", "40 10x9 arch 6 1020 center 2 6x2 4x1 - 2 2 2",
            0.844, true },
        // Two hourglasses with their goal in the waist.
        { "16 8x9 hourglass 5 750 center 2 - 2x2 - - - -", "31 9x9 hourglass 5 440 center 2 - 2x1 - 1 1 -",
            0.828, true },
        // The same outline and goal cells, the goals' layers drawn thicker.
        { "7 8x7 arch 5 220 top 1 - - - - - -", "43 8x7 arch 5 220 top 2 - - - - - -", 0.385, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        const double share = CLevelLikeness::Share(Build(c.first), Build(c.second));
        EXPECT_NEAR(share, c.share, 0.001);
        EXPECT_EQ(share >= CLevelLikeness::k_alike_share, c.alike);
    }
}

} // namespace
} // namespace quarn::tools
