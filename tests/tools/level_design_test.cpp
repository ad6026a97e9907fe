#include "level_design.h"

#include <gtest/gtest.h>

namespace quarn::tools {
namespace {

TEST(LevelDesigns, ReadsRowsAndRunsOfLevels)
{
    const std::string text = "# a comment\n"
                             "\n"
                             "1      6x6   square  5  180  center  1  -    -    -   -  -  -\n"
                             "2-4    10x9  ring    7  140  all     3  8x2  6x1  10  2  1  3\n";
    std::vector<LevelDesign> designs;
    std::string error;
    ASSERT_TRUE(CLevelDesigns::Parse(text, designs, error)) << error;
    ASSERT_EQ(designs.size(), 2u);
    const LevelDesign& ring = designs[1];
    EXPECT_EQ(ring.first, 2);
    EXPECT_EQ(ring.last, 4);
    EXPECT_EQ(ring.width, 10);
    EXPECT_EQ(ring.height, 9);
    EXPECT_EQ(ring.shape, "ring");
    EXPECT_EQ(ring.kinds, 7);
    EXPECT_EQ(ring.time, 140);
    EXPECT_EQ(ring.goal, "all");
    EXPECT_EQ(ring.layers, 3);
    EXPECT_EQ(ring.locks, 8);
    EXPECT_EQ(ring.lock_depth, 2);
    EXPECT_EQ(ring.ice, 6);
    EXPECT_EQ(ring.ice_depth, 1);
    EXPECT_EQ(ring.puzzle_chance, 10);
    EXPECT_EQ(ring.multi, 2);
    EXPECT_EQ(ring.bombs, 1);
    EXPECT_EQ(ring.disabled, 3);
    EXPECT_EQ(designs[0].locks, 0);
    EXPECT_EQ(designs[0].puzzle_chance, 0);

    EXPECT_EQ(CLevelDesigns::Find(designs, 3), &designs[1]);
    EXPECT_EQ(CLevelDesigns::Find(designs, 5), nullptr);
}

TEST(LevelDesigns, BadRowsNameTheirLineAndColumn)
{
    struct BadCase {
        const char* row;
        const char* reason;
    };
    const BadCase cases[] = {
        { "1 6x6 square 5 180 center 1 - - - - -", "13 columns expected, 12 found" },
        { "0 6x6 square 5 180 center 1 - - - - - -", "levels '0'" },
        { "5-2 6x6 square 5 180 center 1 - - - - - -", "levels '5-2'" },
        { "1 2x6 square 5 180 center 1 - - - - - -", "size '2x6'" },
        { "1 11x9 square 5 180 center 1 - - - - - -", "size '11x9'" },
        { "1 6by6 square 5 180 center 1 - - - - - -", "size '6by6'" },
        { "1 6x6 square 2 180 center 1 - - - - - -", "kinds '2'" },
        { "1 6x6 square 5 5 center 1 - - - - - -", "time '5'" },
        { "1 6x6 square 5 180 center 4 - - - - - -", "layers '4'" },
        { "1 6x6 square 5 180 center 1 4x3 - - - - -", "locks '4x3'" },
        { "1 6x6 square 5 180 center 1 4x0 - - - - -", "locks '4x0'" },
        { "1 6x6 square 5 180 center 1 - 4 - - - -", "ice '4'" },
        { "1 6x6 square 5 180 center 1 - - 80 - - -", "puzzle '80'" },
        { "1 6x6 square 5 180 center 1 - - - x - -", "multi 'x'" },
        { "1 6x6 square 5 180 center 1 - - - - 21 -", "bombs '21'" },
        { "1 6x6 square 5 180 center 1 - 2x1 - - - 3", "off '3' asks more disabled cells" },
        { "1 6x6 square 5 180 center 1 - - - - - -\n1 7x7 ring 5 180 all 1 - - - - - -",
            "line 2: levels 1 are designed twice" },
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.row);
        std::vector<LevelDesign> designs;
        std::string error;
        EXPECT_FALSE(CLevelDesigns::Parse(c.row, designs, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

} // namespace
} // namespace quarn::tools
