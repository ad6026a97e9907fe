#include "level_builder.h"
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
    EXPECT_GT(share, CLevelLikeness::k_most_share);
}

TEST(LevelLikeness, CountsTheCellsAlikeOverBothOutlines)
{
    // 10 x 10 cells: each changed cell takes one hundredth off.
    struct Case {
        const char* what;
        void (*change)(level_file::LevelData&);
        double share;
    };
    const Case cases[] = {
        { "nothing", [](level_file::LevelData&) {}, 1.0 },
        { "a goal layer", [](level_file::LevelData& l) { l.cells[11].tile.puzzle_count = 1; }, 0.99 },
        { "a lock", [](level_file::LevelData& l) { l.cells[12].ball.lock = 1; }, 0.99 },
        { "ice", [](level_file::LevelData& l) { l.cells[13].ball.freeze = 2; }, 0.99 },
        { "a disabled cell", [](level_file::LevelData& l) { l.cells[14].ball.disable = true; }, 0.99 },
        { "a bomb chip", [](level_file::LevelData& l) { l.cells[15].ball.type = 32; }, 0.99 },
        { "ten cells",
            [](level_file::LevelData& l) {
                for (int k = 0; k < 10; ++k)
                    l.cells[static_cast<std::size_t>(k * 10)].tile.puzzle_count = 2;
            },
            0.9 },
        { "eleven cells",
            [](level_file::LevelData& l) {
                for (int k = 0; k < 11; ++k)
                    l.cells[static_cast<std::size_t>(k * 9)].ball.lock = 1;
            },
            0.89 },
        { "a hole: one cell fewer alike, the union the same",
            [](level_file::LevelData& l) { l.cells.erase(l.cells.begin() + 50); }, 0.99 },
    };
    const level_file::LevelData base = Square(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level_file::LevelData changed = base;
        c.change(changed);
        EXPECT_NEAR(CLevelLikeness::Share(base, changed), c.share, 1e-9);
        EXPECT_NEAR(CLevelLikeness::Share(changed, base), c.share, 1e-9);
    }
    // A wider board: its extra column counts in the union, alike with nothing.
    EXPECT_NEAR(CLevelLikeness::Share(base, Square(11, 10)), 100.0 / 110.0, 1e-9);
    EXPECT_DOUBLE_EQ(CLevelLikeness::Share(level_file::LevelData {}, level_file::LevelData {}), 0.0);
}

} // namespace
} // namespace quarn::tools
