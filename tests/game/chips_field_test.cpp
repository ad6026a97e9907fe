/*
 * Checks how a field of chips falls, slides, refills, breaks ice and locks and lets chips die, on
 * small boards written as rows of text. A test loads a picture into the field, starts an action,
 * then drives time by hand through the field's updates and the rig's clock, and compares the new
 * picture or the state of single cells. Cells are numbered row by row from the top left, so on a
 * board three wide cell 4 is the middle of the second row. Pictures read back show chips and gaps
 * but not locks or ice.
 */
#include "board_rig.h"
#include "velmora/board/gamefield/chip_effect_finish.h"
#include "velmora/board/gamefield/chips_field.h"
#include "velmora/model/statistics/chips_field_statistic.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quarn::test {
namespace {

// The fixture is itself the field's listener for finished effects, so a test can see which cells
// reported and in what order.
class ChipsField : public ::testing::Test, public IChipEffectFinish {
protected:
    ChipsField() { _chips.Init(this); }

    // Melted ice reports here too, not only dead chips: breaking the freeze on cell 3 leaves a 3
    // in the list.
    void OnChipDieFinish(std::uint32_t cell) override { finished.push_back(cell); }

    // Fall passes until nothing moves, each step run to its end.
    int SettleFalls()
    {
        // A pass returns true while it has set something moving. Each such step must be run for
        // the full fall time and closed with MoveFinished before the next pass; the four k_none
        // say that no swapped cells are involved.
        int steps = 0;
        while (_chips.CompressAndFallChips()) {
            ++steps;
            _chips.Update(CChipsField::_s_chip_fall_time);
            _chips.MoveFinished(k_none, k_none, k_none, k_none);
        }
        return steps;
    }

    // Declared before the field, so the rig is built first and outlives it.
    BoardRig _board;
    CChipsField _chips;
    std::vector<std::uint32_t> finished;
};

TEST_F(ChipsField, FallPassesMoveChipsOneCellAndSlideUnderObstacles)
{
    struct FallCase {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after_one_pass;
        std::vector<std::string> settled;
    };
    // The slide under the hole takes one pass: b goes from cell 3 to cell 7 and a drops from cell
    // 0 into the place b left. In the diagonal case d, a, f and c all move in the same pass, while
    // b stays because a hole is beneath it.
    const FallCase cases[] = {
        { "a column falls one cell a pass", { "# a #", "# . #", "# . #" }, { "# . #", "# a #", "# . #" },
            { "# . #", "# . #", "# a #" } },
        { "a locked chip never falls", { "# a #", "# b+ #", "# . #" }, { "# a #", "# b #", "# . #" },
            { "# a #", "# b #", "# . #" } },
        { "an iced place holds its chip", { "# a #", "# b^ #", "# . #" }, { "# a #", "# b #", "# . #" },
            { "# a #", "# b #", "# . #" } },
        // Under a hole the neighbour column's chip slides in, and its column falls after it.
        { "a chip slides under a hole", { "a # c", "b # e", "d . f" }, { ". # c", "a # e", "d b f" },
            { ". # c", "a # e", "d b f" } },
        // A gap under a hole fills from the side, and the side column falls after it.
        { "gaps fill diagonally", { "a b c", "d # f", ". . e" }, { ". b .", "a # c", "d f e" },
            { ". b .", "a # c", "d f e" } },
        // Cell 5's next diagonal by index arithmetic would be cell 9, two rows down on the left.
        { "no slide across a row's edge", { "# # a", "# # b", "# # c", ". # d" },
            { "# # a", "# # b", "# # c", ". # d" }, { "# # a", "# # b", "# # c", ". # d" } },
    };
    for (const FallCase& c : cases) {
        SCOPED_TRACE(c.name);
        _board.Load(_chips, c.before);
        // The picture is compared before any time passes: a chip belongs to its target cell as
        // soon as the pass starts it, and the update only plays out the movement.
        _chips.CompressAndFallChips();
        EXPECT_EQ(BoardRig::Picture(_chips), c.after_one_pass);
        _chips.Update(CChipsField::_s_chip_fall_time);
        _chips.MoveFinished(k_none, k_none, k_none, k_none);
        SettleFalls();
        EXPECT_EQ(BoardRig::Picture(_chips), c.settled);
        // No chip may be left in a moving state once the field has settled.
        for (std::uint32_t cell = 0; cell < _chips.GetCellCount(); ++cell) {
            if (_chips.HasChip(cell)) {
                EXPECT_EQ(_chips.GetPlace(cell).GetState(), CChipPlace::PS_OCCUPIED) << cell;
            }
        }
    }
}

TEST_F(ChipsField, ASlideGoesToTheLongerEmptyDiagonal)
{
    struct SideCase {
        const char* name;
        std::vector<std::string> rows;
        std::uint32_t cell;
        int side;
    };
    // In the second case the left diagonal from cell 1 is cell 4 alone, as the next step leaves
    // the board, while the right one runs through cells 6 and 11, both empty. The answer is
    // therefore 1, the right side.
    const SideCase cases[] = {
        { "only the left is free", { "b a c", ". d e", ". . f" }, 1, -1 },
        { "the right run is longer", { "b a c d", ". e . f", "g h b ." }, 1, 1 },
        { "nothing free", { "b a c", "d e f", "a b c" }, 1, 0 },
        // The left column has a chip on its way into it: not chosen.
        { "a chip falling into the column is not in the way of a choice", { "a a c", ". e .", ". f ." }, 1,
            1 },
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.name);
        _board.Load(_chips, c.rows);
        // The case is recognised by the start of its name, so rewording that name would drop the
        // fall it depends on.
        if (std::string(c.name).rfind("a chip falling", 0) == 0) {
            // Let cell 0's chip start its fall into the left column.
            _chips.FallChipsDownward(0, true);
        }
        EXPECT_EQ(_chips.SelectFallSide(c.cell), c.side);
    }
}

TEST_F(ChipsField, IceBreaksUnderAChipThatFellStraightForThreeCells)
{
    struct IceCase {
        const char* name;
        std::vector<std::string> rows;
        std::uint32_t layers_left;
    };
    // In the first board a drops from cell 0 to cell 9, three cells, and lands on the ice at cell
    // 12. In the second both chips of the left column move only two cells, so the ice keeps its
    // two layers.
    const IceCase cases[] = {
        { "three cells straight down", { "a b c", ". d e", ". f a", ". b c", "e^^ d f" }, 1 },
        { "two cells are not enough", { "b b c", "a d e", ". f a", ". b c", "e^^ d f" }, 2 },
    };
    for (const IceCase& c : cases) {
        SCOPED_TRACE(c.name);
        _board.Load(_chips, c.rows);
        const std::uint32_t ice = 12;
        std::uint32_t broken = 0;
        // SettleFalls is not used here because KillFreezes has to run after each step, while the
        // landing is fresh.
        while (_chips.CompressAndFallChips()) {
            _chips.Update(CChipsField::_s_chip_fall_time);
            _chips.MoveFinished(k_none, k_none, k_none, k_none);
            broken += _chips.KillFreezes();
        }
        EXPECT_EQ(_chips.GetFreezes(ice), c.layers_left);
        EXPECT_EQ(broken, 2 - c.layers_left);
    }
}

TEST_F(ChipsField, LoadingCountsLocksAndIceAndStartsWithoutEqualNeighbours)
{
    ChipsFieldStatistic statistics;
    const CXmlNode level
        = _board.Level({ ".! .! .! .! .!", ". a++ . b^ .", ". . . . .", ". c+ . .^^ .", ". . . . ." },
            "allow_ball_types=\"5\"");
    _chips.LoadLevel(level, &statistics);
    // Locks and ice are counted by layer, locked chips by cell: a++ and c+ make three locks on two
    // chips, b^ and .^^ make three layers of ice.
    EXPECT_EQ(statistics.n_locks, 3u);
    EXPECT_EQ(statistics.n_locked_chips, 2u);
    EXPECT_EQ(statistics.n_freezes, 3u);
    _chips.CreateChipsAtStart();
    for (std::uint32_t cell = 0; cell < _chips.GetCellCount(); ++cell) {
        if (cell == 18)
            continue; // an iced place without a chip stays empty
        ASSERT_TRUE(_chips.HasChip(cell)) << cell;
        // Looking right and down visits each neighbouring pair once. Pairs with a locked chip are
        // exempt, but the iced chip at cell 8 still has to differ from its neighbours.
        for (const auto& [dx, dy] : { std::pair { 1, 0 }, { 0, 1 } }) {
            const std::uint32_t next = _chips.Neighbour(cell, dx, dy);
            if (next != k_none && _chips.HasChip(next) && !_chips.HasLock(cell) && !_chips.HasLock(next)) {
                EXPECT_NE(_chips.GetChipType(cell), _chips.GetChipType(next)) << cell << " " << next;
            }
        }
    }
}

// A chip the level file places (under a lock or ice) stays on its cell as a kind in
// play, whichever kinds the level draws.
TEST_F(ChipsField, AChipOfTheFileKeepsItsCellWhateverKindsArePlayed)
{
    struct Case {
        const char* what;
        const char* kinds; // in play
        const char* chip;
        std::vector<std::uint32_t> types; // the chip may become any of these
    };
    // The letter b stands for kind 2. With 1, 3 and 7 in play only 3 is plain, so it is the one
    // answer; with 1, 7 and 8 there is no plain kind and any of them will do.
    const Case cases[] = {
        { "a kind in play stays", "1 2 3", "b++", { 2 } },
        { "a resource chip takes the kind crediting its resource", "7 9", "a++", { 9 } },
        { "a plain chip takes a plain kind", "1 3 7", "b^", { 3 } },
        { "every kind in play credits something", "1 7 8", "b^", { 1, 7, 8 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = BoardPicture({ ".! .! .!", std::string(". ") + c.chip + " .", ". . ." }).text;
        const std::string all = "use_ball_types=\"1 2 3 4 5 6\"";
        // If the rig's default list of kinds is ever worded differently, find fails and replace
        // throws, rather than testing the wrong kinds.
        text.replace(text.find(all), all.size(), std::string("use_ball_types=\"") + c.kinds + "\"");
        const CXmlFile document(text.c_str(), CXmlFile::xml_text);
        const CXmlNode level = document.SelectFirstNode("Level");
        // The level data is shared by the whole program, so the last case's is dropped and rebuilt
        // from the edited text before the field loads.
        data::game::DestroyLevelData();
        data::game::CreateLevelData(level);
        _chips.LoadLevel(level, nullptr);
        ASSERT_TRUE(_chips.HasChip(4));
        EXPECT_NE(std::find(c.types.begin(), c.types.end(), _chips.GetChipType(4)), c.types.end())
            << _chips.GetChipType(4);
        EXPECT_TRUE(_chips.HasLock(4) || _chips.HasFreeze(4));
    }
}

TEST_F(ChipsField, GeneratorsRefillAndNewChipsFadeIn)
{
    _board.Load(_chips, { ".! .! .!", ". . .", ". . ." });
    EXPECT_TRUE(_chips.CreateChips());
    EXPECT_EQ(_chips.GetChipState(0), FOS_CREATE);
    EXPECT_GT(_chips.GetPlace(0).GetChip()->View().GetTransparency(), 0.99f);
    // Created chips fall, the generators fill again, until the field is full.
    for (int step = 0; step < 10; ++step) {
        // Each round adds at most the three chips of the generator row, so nine cells need three
        // rounds and ten leave room to spare.
        _chips.CreateChips();
        SettleFalls();
    }
    // The second, tiny update means the check does not rely on the state changing within the very
    // update that ends the growth.
    _chips.Update(CChipsField::_s_chip_grow_time + 0.1f);
    _chips.Update(0.01f);
    for (std::uint32_t cell = 0; cell < 9; ++cell) {
        ASSERT_TRUE(_chips.HasChip(cell)) << cell;
        EXPECT_EQ(_chips.GetChipState(cell), FOS_DEFAULT) << cell;
    }
}

TEST_F(ChipsField, AFreezeMeltingAboveEnablesTheDisabledCellsBelow)
{
    _board.Load(_chips, { "a b c", "d^ e f", ".- a b", ".- c d" });
    EXPECT_FALSE(_chips.GetPlace(6).IsEnabled());
    EXPECT_EQ(_chips.GetPlace(6).FreezeView().GetType(), 0u) << "thin ice over a disabled cell";
    _chips.BreakFreeze(3, true);
    // This delay is waited out on the rig's clock, in milliseconds; the update after it passes
    // only a hundredth of a second.
    _board.Advance(CChipPlace::_s_delay_after_break_freeze + 1);
    _chips.Update(0.01f);
    EXPECT_TRUE(_chips.GetPlace(6).IsEnabled());
    EXPECT_TRUE(_chips.GetPlace(9).IsEnabled());
    EXPECT_EQ(finished, std::vector<std::uint32_t> { 3 });
    SettleFalls();
    // d falls to cell 9 and a to cell 6, then b slides from cell 1 into the empty cell 3.
    EXPECT_EQ(BoardRig::Picture(_chips), (std::vector<std::string> { ". . c", "b e f", "a a b", "d c d" }));
    EXPECT_EQ(_chips.GetPlace(9).FreezeView().GetType(), k_none) << "the first chip in breaks the thin ice";
}

TEST_F(ChipsField, DyingChipsShrinkAndFreeTheirPlace)
{
    _board.Load(_chips, { "a b c", "d e f", "a b c" });
    _chips.SetChipState(4, FOS_DEAD, true);
    EXPECT_EQ(_chips.GetPlace(4).GetState(), CChipPlace::PS_DYING);
    EXPECT_TRUE(_chips.IsAnyChipDying());
    _chips.Update(CChipsField::_s_chip_die_time + 0.01f);
    _chips.Update(0.01f);
    EXPECT_FALSE(_chips.HasChip(4));
    EXPECT_EQ(_chips.GetPlace(4).GetState(), CChipPlace::PS_EMPTY);
    EXPECT_EQ(finished, std::vector<std::uint32_t> { 4 });

    // A chip flying away leaves its place after the delay before falls.
    _chips.KillChipToFlyAway(0);
    EXPECT_EQ(_chips.GetPlace(0).GetState(), CChipPlace::PS_DYING);
    // The fall delay is held in seconds and the clock counts milliseconds, hence the factor; the
    // extra one steps past the limit.
    _board.Advance(static_cast<std::uint32_t>(CChipsField::_s_delay_before_fall_chips * 1000.0f) + 1);
    _chips.Update(0.01f);
    EXPECT_EQ(_chips.GetPlace(0).GetState(), CChipPlace::PS_EMPTY);
}

TEST_F(ChipsField, CellsOffTheFieldAnswerNothing)
{
    _board.Load(_chips, { "a b c", "d e f", "a b c" });
    // Cell 9 is the first index past a board of nine, and k_none is the value that stands for no
    // cell.
    for (const std::uint32_t cell : { 9u, 100u, k_none }) {
        SCOPED_TRACE(cell);
        EXPECT_FALSE(_chips.IsStable(cell));
        EXPECT_FALSE(_chips.HasChip(cell));
        EXPECT_EQ(_chips.GetChipType(cell), 0u);
        EXPECT_FALSE(_chips.SwapChips(cell, 0, true));
        EXPECT_FALSE(_chips.ChangeChip(cell, 1));
        EXPECT_FALSE(_chips.HitFreezeByOverChip(cell));
        // These calls return nothing to check; the test asks only that they come back without harm
        // for such cells.
        _chips.KillChip(cell);
        _chips.BreakLock(cell, true);
        _chips.SetChipState(cell, FOS_DEAD, true);
    }
}

} // namespace
} // namespace quarn::test
