#include "level_check.h"

#include <gtest/gtest.h>

namespace quarn::tools {
namespace {

// A level from a picture: '#' a hole, '.' a floor, '2' a goal of two layers, 'I'
// ice on a chip, 'i' ice on no chip, 'L' a locked chip, 'D' a disabled cell, 'C'
// a chip of the file. New chips enter at the top of every run of cells in a column.
level_file::LevelData Level(const std::vector<std::string>& rows)
{
    level_file::LevelData level;
    level.height = static_cast<int>(rows.size());
    level.width = static_cast<int>(rows[0].size());
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (c == '#')
                continue;
            level_file::LevelData::Cell cell;
            cell.x = x;
            cell.y = y;
            cell.ball.active = true;
            cell.ball.generator
                = y == 0 || rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x)] == '#';
            cell.ball.freeze = c == 'I' || c == 'i' ? 1 : 0;
            cell.ball.lock = c == 'L' ? 1 : 0;
            cell.ball.disable = c == 'D';
            cell.ball.type = c == 'I' || c == 'L' || c == 'C' ? 2 : -1;
            cell.tile.puzzle_count = c == '2' ? 2 : 0;
            level.cells.push_back(cell);
        }
    }
    return level;
}

TEST(LevelCheck, RefusesWhatNoRuleCanReach)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int kinds;
        const char* error; // empty: the level passes
    };
    const Case cases[] = {
        { "goals and ice chips can reach", { ".....", ".222.", ".....", ".....", ".2I2.", "....." }, 6, "" },
        { "a cell under a lock fed from its sides", { ".....", ".....", "..L..", "....." }, 6, "" },
        { "a disabled cell under ice wakes",
            { ".....", ".....", ".....", ".....", "..I..", "..D..", "....." }, 6, "" },
        { "ice on an empty cell", { ".....", ".....", ".....", ".....", "..i..", "....." }, 6,
            "ice or a lock at 2,4 holds no chip" },
        { "ice too near the top to break", { ".....", ".....", "..I..", ".....", "....." }, 6,
            "ice at 2,2 can never break" },
        { "ice under a lock", { ".....", "..L..", ".....", ".....", ".....", "..I..", "....." }, 6,
            "ice at 2,5 can never break" },
        { "a cell no chip can fall into", { "..#..", "..#..", "#L#..", "#.#..", "#.#.." }, 5,
            "cell 1,3 starts empty" },
        { "a disabled cell with no ice above", { ".....", ".....", "..D..", "....." }, 6,
            "disabled cell 2,2 has no ice above" },
        { "a goal no line crosses", { "..#..", "..#..", "##2##", "..#..", "..#.." }, 5,
            "goal at 2,2 can never be matched" },
        { "seven kinds on a holed board", { "..##..", "..##..", "......", "......" }, 7, "7 chip kinds" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const bool passed = CLevelCheck(Level(c.rows)).Check(c.kinds, error);
        EXPECT_EQ(passed, std::string(c.error).empty()) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
} // namespace quarn::tools
