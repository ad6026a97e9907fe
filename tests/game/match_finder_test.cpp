/*
 * Runs a match finder over small boards drawn as rows of text and compares its reports with
 * answers worked out by hand. The rig loads the rows into a chips field, and the field's finder
 * searches it, filling per-cell records, a list of matched cells, the matches and the combos. Bomb
 * chip placement takes the records and matches of a search, so it comes after one. The later tests
 * ask for swaps that would make a match, by count, order, distance and length, and end with a
 * board altered to offer one.
 */
#include "board_rig.h"
#include "velmora/board/gamefield/chips_field.h"
#include "velmora/model/depots/game_data_common.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quarn::test {
namespace {

// The matches of a search as "type:cells" strings, cells sorted; empty merged entries left out.
std::vector<std::string> Describe(const std::vector<MatchDesc>& matches)
{
    // Neither the order of the matches nor that of the cells in one matters to the tests, so both
    // are sorted. Cells are sorted as numbers but the finished strings as text, so expected lists
    // must stand in text order. Type 1 with cells 2, 0, 1 becomes "1:0,1,2".
    std::vector<std::string> out;
    for (const MatchDesc& match : matches) {
        if (match.cells.empty())
            continue;
        std::vector<std::uint32_t> cells = match.cells;
        std::sort(cells.begin(), cells.end());
        std::string text = std::to_string(match.type) + ":";
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i ? "," : "") + std::to_string(cells[i]);
        out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class MatchFinder : public ::testing::Test {
protected:
    // Every cell of a match counted once: no cell is in two matches of one type.
    static void ExpectCellsCountedOnce(const std::vector<MatchDesc>& matches)
    {
        // Sorting a copy brings a repeated cell next to itself, where adjacent_find sees it. Each
        // match is checked alone, so a multi chip shared by lines of two kinds passes.
        for (const MatchDesc& match : matches) {
            std::vector<std::uint32_t> cells = match.cells;
            std::sort(cells.begin(), cells.end());
            EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "type " << match.type;
        }
    }

    BoardRig _board;
    CChipsField _chips;
    // This and the three lists below are handed to search after search without being emptied here,
    // so the expectations hold only if each search replaces what the last one left.
    CMatchFinder::MatchedCells _records;
    std::vector<std::uint32_t> _matched;
    std::vector<MatchDesc> _matches;
    std::vector<MatchDesc> _combos;
};

// Cells are numbered row by row from 0, so in rows of four cell 4 starts the second row. The
// expected matches are in the form and order Describe gives.
struct SearchCase {
    const char* name;
    std::vector<std::string> rows;
    std::uint32_t first; // the swap, or -1 -1 for the whole field
    std::uint32_t second;
    std::vector<std::string> matches;
    std::size_t combos;
};

TEST_F(MatchFinder, FindsLinesJoinsGroupsAndCountsCombosOnlyForSwaps)
{
    // In the answers a is type 1 and b is type 2. In "a a * b b" the multi chip at cell 2 serves
    // both lines, so it appears in both matches. In the L of five, cells 0, 3, 6 and 6, 7, 8 share
    // the corner 6, which is listed once; in the cross the shared cell is 4.
    const SearchCase cases[] = {
        { "a line of three", { "a a a b" }, k_none, k_none, { "1:0,1,2" }, 0 },
        { "two of a kind are no line", { "a a b a" }, k_none, k_none, {}, 0 },
        { "a multi chip joins two kinds", { "a a * b b" }, k_none, k_none, { "1:0,1,2", "2:2,3,4" }, 0 },
        // A multi chip at a row's end lengthens the line of its kind, never a line of kind 0.
        { "a multi chip at the row's end", { "b a a *", "c d e f" }, k_none, k_none, { "1:1,2,3" }, 0 },
        { "multi chips alone", { "* * *", "a b c" }, k_none, k_none, { "31:0,1,2" }, 0 },
        { "an L of five is one match", { "a b c", "a b c", "a a a" }, k_none, k_none, { "1:0,3,6,7,8" }, 0 },
        { "a cross is one match", { "b a b", "a a a", "b a b" }, k_none, k_none, { "1:1,3,4,5,7" }, 0 },
        { "touching lines of two kinds are two matches", { "a a a", "b b b", "c d e" }, k_none, k_none,
            { "1:0,1,2", "2:3,4,5" }, 0 },
        // Two lines met through a third: each cell counted once in the one match left.
        { "two lines joined by a third", { "a a a b", "b c a b", "c c a c", "a a a d" }, k_none, k_none,
            { "1:0,1,2,6,10,12,13,14" }, 0 },
        { "a bomb chip stops a run", { "a a B a a" }, k_none, k_none, {}, 0 },
        { "an iced chip never joins", { "a a a^ b" }, k_none, k_none, {}, 0 },
        { "a locked chip still matches", { "a a a+ b" }, k_none, k_none, { "1:0,1,2" }, 0 },
        { "no line runs across a row's edge", { "b c a a", "a b c d" }, k_none, k_none, {}, 0 },
        { "a hole breaks a line", { "a # a a" }, k_none, k_none, {}, 0 },
        // Cell 4 (a) and 5 (b) are swapped already: two vertical lines side by side.
        { "a swap making two side-by-side lines is a double combo", { "a b c", "a b d", "a b e" }, 0, 1,
            { "1:0,3,6", "2:1,4,7" }, 2 },
        { "the same lines found without a swap make no combo", { "a b c", "a b d", "a b e" }, k_none, k_none,
            { "1:0,3,6", "2:1,4,7" }, 0 },
        { "a swap making one line has no combo", { "a b c", "a c d", "a d e" }, 0, 1, { "1:0,3,6" }, 0 },
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        _board.Load(_chips, c.rows);
        // The rows show the board after the swap, so the two cells move nothing here: they only
        // tell the search which swap to credit, and without them the same lines give no combo.
        _chips.Matches().SearchMatches(c.first, c.second, _records, _matched, _matches, _combos);
        EXPECT_EQ(Describe(_matches), c.matches);
        EXPECT_EQ(_combos.size(), c.combos);
        ExpectCellsCountedOnce(_matches);
        // Every matched cell is listed once, and every cell with a record is matched.
        std::vector<std::uint32_t> listed = _matched;
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
        // The equality works both ways: a listed cell with an empty record fails just as a
        // recorded cell missing from the list does.
        for (std::uint32_t cell = 0; cell < _records.size(); ++cell)
            EXPECT_EQ(_records[cell].count != 0, std::count(listed.begin(), listed.end(), cell) == 1) << cell;
    }
}

TEST_F(MatchFinder, WeighsCellsByTheMatchLengthAndCombos)
{
    // The adventure: a line of 3 weighs 1, of 5 weighs 3; two combos double.
    _board.Load(_chips, { "a a a a a", "b c d e f" });
    _chips.Matches().SearchMatches(k_none, k_none, _records, _matched, _matches, _combos);
    for (std::uint32_t cell = 0; cell < 5; ++cell)
        EXPECT_EQ(_records[cell].Find(1)->weight, 3u) << cell;

    // Each line of three would weigh 1; the swap makes two combos, which double it to 2 in both
    // kinds.
    _board.Load(_chips, { "a b c", "a b d", "a b e" });
    _chips.Matches().SearchMatches(0, 1, _records, _matched, _matches, _combos);
    for (const std::uint32_t cell : { 0u, 3u, 6u })
        EXPECT_EQ(_records[cell].Find(1)->weight, 2u) << cell;
    for (const std::uint32_t cell : { 1u, 4u, 7u })
        EXPECT_EQ(_records[cell].Find(2)->weight, 2u) << cell;
}

TEST_F(MatchFinder, TheShortestLineComesFromTheCommonRules)
{
    // With a minimum of 4, the three a chips of row 0 are no longer a match, while the four b
    // chips at cells 4 to 7 are. HasMatch, asked about single cells, must follow the same minimum.
    data::game::common->_min_line_for_match = 4;
    _board.Load(_chips, { "a a a b", "b b b b" });
    _chips.Matches().SearchMatches(k_none, k_none, _records, _matched, _matches, _combos);
    EXPECT_EQ(Describe(_matches), std::vector<std::string> { "2:4,5,6,7" });
    EXPECT_FALSE(_chips.Matches().HasMatch(0));
    EXPECT_TRUE(_chips.Matches().HasMatch(4));
}

// The number of bomb chips follows the line's length, and the first one goes on the first swap
// cell. The line through both swap cells, 1 and 2, still gets a single bomb chip and not one for
// each cell. Without a swap even a line of five gets none.
TEST_F(MatchFinder, PutsBombChipsOnTheSwapCellOfALongMatch)
{
    struct BombCase {
        const char* name;
        std::vector<std::string> rows;
        std::uint32_t first;
        std::uint32_t second;
        std::size_t bombs;
    };
    // The adventure gives one bomb chip to a line of 5 or 6 and two to a line of 7.
    const BombCase cases[] = {
        { "a line of four gives none", { "a a a a b", "b c d e f" }, 0, 5, 0 },
        { "a line of five gives one, on the swap cell", { "a a a a a", "b c d e f" }, 2, 7, 1 },
        { "a line of seven gives two", { "a a a a a a a", "b c d e f b c" }, 3, 10, 2 },
        { "a line through both swap cells gives one", { "a a * a a", "b c b c b", "c b c b c" }, 1, 2, 1 },
        { "no bomb without a swap", { "a a a a a", "b c d e f" }, k_none, k_none, 0 },
    };
    for (const BombCase& c : cases) {
        SCOPED_TRACE(c.name);
        _board.Load(_chips, c.rows);
        std::vector<std::uint32_t> bombs;
        _chips.Matches().SearchMatches(c.first, c.second, _records, _matched, _matches, _combos);
        _chips.Matches().SelectCellsForBombChips(c.first, c.second, _records, _matches, bombs);
        EXPECT_EQ(bombs.size(), c.bombs);
        // The case may rightly give no bomb chips, and front() on an empty vector is undefined.
        if (!bombs.empty()) {
            EXPECT_EQ(bombs.front(), c.first);
        }
        std::sort(bombs.begin(), bombs.end());
        EXPECT_EQ(std::adjacent_find(bombs.begin(), bombs.end()), bombs.end());
    }
}

TEST_F(MatchFinder, CountsTheSwapsThatWouldMatch)
{
    struct MovesCase {
        const char* name;
        std::vector<std::string> rows;
        std::uint32_t moves;
    };
    // Swapping cells 2 and 3 turns "a a b a" into "a a a b", the one move of the first case. A
    // lock blocks only the swap, since a locked chip still matches where it stands; an iced chip
    // does neither.
    const MovesCase cases[] = {
        { "one swap completes a row", { "a a b a", "c d e f" }, 1 },
        { "no move on a shifted board", { "a b c d", "c d a b", "a b c d" }, 0 },
        { "a locked chip cannot be moved", { "a a b+ a", "c d e f" }, 0 },
        { "an iced chip cannot be moved", { "a a b^ a", "c d e f" }, 0 },
        // Swapping the row's last chip with the next row's first would make "a a a".
        { "no move across a row's edge", { "# a a d", "a b c e", "d e f b" }, 0 },
    };
    for (const MovesCase& c : cases) {
        SCOPED_TRACE(c.name);
        _board.Load(_chips, c.rows);
        EXPECT_EQ(_chips.Matches().GetAvailableMovesCount(), c.moves);
        std::uint32_t cell = 0;
        std::uint32_t partner = 0;
        // The count and the first-move search must agree on whether there is a move at all.
        EXPECT_EQ(_chips.Matches().FirstAvailableMove(cell, partner), c.moves > 0);
    }

    // The first move in cell order; a cell with moves both ways gives its right-hand one.
    struct FirstCase {
        std::vector<std::string> rows;
        std::uint32_t cell;
        std::uint32_t partner;
    };
    // In the second board cell 6 can take an a from the right (7) or from below (10), and the
    // right one wins. In the third, swapping with 7 gives only "b a a c", so the move down to 10
    // is the answer.
    const FirstCase firsts[] = {
        { { "a a b a", "c d e f" }, 2, 3 },
        { { "c d e f", "a a d a", "e f a b" }, 6, 7 },
        { { "c d e f", "b a c a", "e f a b" }, 6, 10 },
    };
    for (const FirstCase& c : firsts) {
        SCOPED_TRACE(c.rows[1]);
        _board.Load(_chips, c.rows);
        std::uint32_t cell = 0;
        std::uint32_t partner = 0;
        ASSERT_TRUE(_chips.Matches().FirstAvailableMove(cell, partner));
        EXPECT_EQ(cell, c.cell);
        EXPECT_EQ(partner, c.partner);
    }
}

TEST_F(MatchFinder, NearestMovesComeFromRingsThatCoverTheWholeField)
{
    // Moves only along row 0 and the last row; the reference sits in row 0.
    _board.Load(_chips, { "a a b a c d", "e f c d e f", "c d e f c d", "f e a a b a" });
    // The two moves are cells 2 and 3 in row 0, and 22 and 23 in the last row. A search from cell
    // 0 must reach the far row to find both, and still put the near one first.
    ASSERT_EQ(_chips.Matches().GetAvailableMovesCount(), 2u);
    const auto nearest = _chips.Matches().FindNearestAvailableMoves(0);
    ASSERT_EQ(nearest->size(), 2u) << "with fewer than ten moves the search returns them all";
    EXPECT_EQ(nearest->begin()->lower_cell, 2u);
    EXPECT_EQ(nearest->begin()->higher_cell, 3u);
    EXPECT_FALSE(_chips.AreMovesChanged());

    _board.Load(_chips, { "a b c d", "c d a b", "a b c d" });
    // A board with no moves gives an empty collection, which can be read without a null check.
    EXPECT_TRUE(_chips.Matches().FindNearestAvailableMoves(5)->empty());
}

TEST_F(MatchFinder, FindsTheMoveNearestTheReferenceThatMakesALongerMatch)
{
    // The length is a bound to be beaten, not met: 3 asks for a match of at least four cells.
    // Lower and higher are read only when a move is expected.
    struct LongerCase {
        const char* name;
        std::vector<std::string> rows;
        std::uint32_t reference;
        std::uint32_t length;
        std::uint32_t directions;
        bool found;
        std::uint32_t lower;
        std::uint32_t higher;
    };
    constexpr std::uint32_t across = CMatchFinder::k_move_right;
    constexpr std::uint32_t down = CMatchFinder::k_move_down;
    constexpr std::uint32_t both = across | down;
    // Two moves make four in a row: cells 2 and 10 at the top, 22 and 30 lower down.
    const std::vector<std::string> two
        = { "a a b a c d e f", "c d a e f c d e", "e f c d a a b a", "d e f c e f a c" };
    const std::vector<std::string> four = { "a a b a", "c d a e", "d c e c" };
    const std::vector<std::string> three = { "a a b a", "c d e f", "d c e c" };
    // In the first board swapping 2 with 3 makes three in a row, but swapping 2 with 6 brings an a
    // up and makes "a a a a", the only one longer than 3. In the L case swapping 8 with 9 puts an
    // a where column 1 and the last row meet, joining cells 1, 5, 9, 10 and 11. Reference 31 is
    // the last cell of its board, so the lower move is nearer to it.
    const LongerCase cases[] = {
        { "four across beats three beside it", four, 0, 3, both, true, 2, 6 },
        { "only three in a row", three, 0, 3, both, false, 0, 0 },
        { "any match when asked for more than two", three, 0, 2, both, true, 2, 3 },
        { "only moves across", four, 0, 3, across, false, 0, 0 },
        { "only moves down", three, 0, 2, down, false, 0, 0 },
        { "an L of five counts as five", { "b a c d", "c a d b", "a d a a" }, 0, 4, both, true, 8, 9 },
        { "the nearer of two to the top", two, 0, 3, both, true, 2, 10 },
        { "the nearer of two to the bottom", two, 31, 3, both, true, 22, 30 },
        { "none of five", two, 0, 4, both, false, 0, 0 },
        { "a locked chip is not moved", { "a a b+ a", "c d a e", "d c e c" }, 0, 3, both, false, 0, 0 },
    };
    for (const LongerCase& c : cases) {
        SCOPED_TRACE(c.name);
        _board.Load(_chips, c.rows);
        AvailMoveDesc move;
        ASSERT_EQ(_chips.Matches().FindMoveLongerThan(c.reference, c.length, c.directions, move), c.found);
        if (c.found) {
            EXPECT_EQ(move.lower_cell, c.lower);
            EXPECT_EQ(move.higher_cell, c.higher);
        }
        std::vector<std::string> rows = c.rows;
        for (std::string& row : rows)
            row.erase(std::remove(row.begin(), row.end(), '+'), row.end()); // the picture shows no locks
        EXPECT_EQ(_board.Picture(_chips), rows) << "the trial swaps are undone";
    }
}

TEST_F(MatchFinder, AlteringChipsMakesMovesWithoutMakingLines)
{
    // Each row is the one above shifted by two chips, which leaves no swap that makes three in a
    // row.
    _board.Load(_chips, { "a b c d e f", "c d e f a b", "e f a b c d", "a b c d e f", "c d e f a b" });
    ASSERT_EQ(_chips.Matches().GetAvailableMovesCount(), 0u);
    _chips.Matches().AlterRandomChipsToMakeMoves(3);
    // Which chips change is random, so only the outcome is checked: at least one move, and no line
    // standing already.
    EXPECT_GE(_chips.Matches().GetAvailableMovesCount(), 1u);
    _chips.Matches().SearchMatches(k_none, k_none, _records, _matched, _matches, _combos);
    EXPECT_TRUE(_matched.empty());
}

} // namespace
} // namespace quarn::test
