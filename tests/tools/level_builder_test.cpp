#include "level_builder.h"
#include "level_check.h"
#include "level_file/level_writer.h"

#include <gtest/gtest.h>
#include <set>

namespace quarn::tools {
namespace {

LevelDesign Design(const std::string& shape, const std::string& goal)
{
    LevelDesign design;
    design.first = design.last = 1;
    design.width = 9;
    design.height = 8;
    design.shape = shape;
    design.kinds = 5;
    design.time = 150;
    design.goal = goal;
    design.layers = 2;
    return design;
}

// The level drawn in letters: '#' a hole, '.' a floor, a digit its puzzle layers.
std::vector<std::string> Picture(const level_file::LevelData& level)
{
    std::vector<std::string> rows(
        static_cast<std::size_t>(level.height), std::string(static_cast<std::size_t>(level.width), '#'));
    for (const level_file::LevelData::Cell& cell : level.cells) {
        rows[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)]
            = cell.tile.puzzle_count > 0 ? static_cast<char>('0' + cell.tile.puzzle_count) : '.';
    }
    return rows;
}

TEST(LevelBuilder, EveryShapeAndGoalMakesAPlayableLevel)
{
    for (const std::string& shape : CLevelBuilder::Shapes()) {
        for (const std::string& goal : CLevelBuilder::Goals()) {
            SCOPED_TRACE(shape + " " + goal);
            level_file::LevelData level;
            std::string error;
            // A goal may miss an outline altogether (corners of a diamond): refused, never empty.
            if (!CLevelBuilder::Build(Design(shape, goal), 1, level, error)) {
                EXPECT_NE(error.find("puts no puzzle layer"), std::string::npos) << error;
                continue;
            }
            // Cells come in row order: every run of cells in a column starts with an entry.
            std::set<int> columns_with_entry;
            for (const level_file::LevelData::Cell& cell : level.cells) {
                EXPECT_TRUE(cell.ball.active);
                EXPECT_LT(cell.x, level.width);
                if (cell.ball.generator)
                    columns_with_entry.insert(cell.x);
                EXPECT_EQ(columns_with_entry.count(cell.x), 1u) << cell.x << "," << cell.y;
            }
            // The field stands centred on the screen.
            EXPECT_FLOAT_EQ(
                level.pos_x + 64.0f * static_cast<float>(level.width) / 2.0f, CLevelBuilder::k_center_x);
        }
    }
}

TEST(LevelBuilder, ShapesAndGoalsAsDrawn)
{
    struct PictureCase {
        const char* shape;
        const char* goal;
        std::vector<std::string> picture;
    };
    const PictureCase cases[] = {
        { "ring", "border",
            { "222222222", "2.......2", "2.......2", "2..###..2", "2..###..2", "2.......2", "2.......2",
                "222222222" } },
        { "towers", "bottom",
            { "....#....", "....#....", "....#....", "....#....", "2222#2222", "2222#2222", "222222222",
                "222222222" } },
        { "corners", "cross",
            { "#...2...#", "....2....", "....2....", "222222222", "222222222", "....2....", "....2....",
                "#...2...#" } },
        { "pyramid", "frame",
            { "###...###", "##.....##", "#.22222.#", "..2...2..", "..2...2..", "..22222..", ".........",
                "........." } },
        { "shield", "plus",
            { ".........", ".........", "....2....", "..22222..", "..22222..", "#...2...#", "##.....##",
                "###...###" } },
        { "octagon", "bars",
            { "##.....##", "#.22.22.#", "..22.22..", "..22.22..", "..22.22..", "..22.22..", "#.22.22.#",
                "##.....##" } },
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " " + c.goal);
        level_file::LevelData level;
        std::string error;
        ASSERT_TRUE(CLevelBuilder::Build(Design(c.shape, c.goal), 1, level, error)) << error;
        EXPECT_EQ(Picture(level), c.picture);
    }
}

TEST(LevelBuilder, ScatteredPiecesFollowTheLevelNumberOnly)
{
    LevelDesign design = Design("square", "scatter");
    design.locks = 5;
    design.lock_depth = 2;
    design.ice = 4;
    design.ice_depth = 3;
    design.disabled = 2;
    design.multi = 2;
    design.bombs = 1;
    level_file::LevelData a;
    level_file::LevelData again;
    level_file::LevelData other;
    std::string error;
    ASSERT_TRUE(CLevelBuilder::Build(design, 7, a, error)) << error;
    ASSERT_TRUE(CLevelBuilder::Build(design, 7, again, error));
    ASSERT_TRUE(CLevelBuilder::Build(design, 8, other, error));
    EXPECT_EQ(level_file::WriteLevel(a), level_file::WriteLevel(again));
    EXPECT_NE(level_file::WriteLevel(a), level_file::WriteLevel(other));

    int locks = 0;
    int ice = 0;
    int disabled = 0;
    int multi = 0;
    int bombs = 0;
    auto at = [&a](int x, int y) -> const level_file::LevelData::Cell* {
        for (const level_file::LevelData::Cell& cell : a.cells) {
            if (cell.x == x && cell.y == y)
                return &cell;
        }
        return nullptr;
    };
    for (const level_file::LevelData::Cell& cell : a.cells) {
        if (cell.ball.type == 31) {
            ++multi;
            // On the bottom at a row's end, where no line can stand ready beside it.
            EXPECT_EQ(at(cell.x, cell.y + 1), nullptr);
            EXPECT_TRUE(at(cell.x - 1, cell.y) == nullptr || at(cell.x + 1, cell.y) == nullptr);
        }
        bombs += cell.ball.type == 32 ? 1 : 0;
        if (cell.ball.disable) {
            ++disabled;
            ASSERT_NE(at(cell.x, cell.y - 1), nullptr);
            EXPECT_GT(at(cell.x, cell.y - 1)->ball.freeze, 0) << "a disabled cell sits under ice";
            EXPECT_EQ(cell.ball.type, -1);
        }
        if (cell.ball.lock > 0) {
            ++locks;
            EXPECT_EQ(cell.ball.lock, 2);
            EXPECT_NE(cell.ball.type, -1) << "a lock sits on a chip";
            EXPECT_FALSE(cell.ball.generator);
        }
        if (cell.ball.freeze > 0) {
            ++ice;
            EXPECT_EQ(cell.ball.freeze, 3);
            EXPECT_NE(cell.ball.type, -1) << "ice holds a frozen chip";
            EXPECT_GE(cell.y, 4) << "chips can fall three cells straight onto it";
        }
        EXPECT_FALSE(cell.ball.lock > 0 && cell.ball.freeze > 0) << "pieces land on distinct cells";
    }
    EXPECT_EQ(locks, 5);
    EXPECT_EQ(ice, 4);
    EXPECT_EQ(disabled, 2);
    EXPECT_EQ(multi, 2);
    EXPECT_EQ(bombs, 1);
    std::string fault;
    EXPECT_TRUE(CLevelCheck(a).Check(design.kinds, fault)) << fault;
}

TEST(LevelBuilder, DesignsThatCannotBeBuiltAreRefused)
{
    struct BadCase {
        LevelDesign design;
        const char* reason;
    };
    LevelDesign crowded = Design("square", "scatter");
    crowded.locks = 40;
    crowded.lock_depth = 1;
    crowded.ice = 30;
    crowded.ice_depth = 1;
    LevelDesign many_kinds = Design("pillars", "all");
    many_kinds.kinds = 7;
    LevelDesign small_ring = Design("ring", "center");
    small_ring.width = small_ring.height = 3;
    const BadCase cases[] = {
        { Design("blob", "all"), "unknown shape 'blob'" },
        { Design("square", "everywhere"), "unknown goal 'everywhere'" },
        { crowded, "no room for" },
        { many_kinds, "7 chip kinds on shape 'pillars'" },
        { small_ring, "leaves 0 cells" },
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.reason);
        level_file::LevelData level;
        std::string error;
        EXPECT_FALSE(CLevelBuilder::Build(c.design, 1, level, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
} // namespace quarn::tools
