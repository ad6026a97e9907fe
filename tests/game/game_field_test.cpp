/*
 * Drives a whole game field, frame by frame, on small boards written as rows of text. A test loads
 * a board, acts through hits, swaps or presses, runs frames, and then reads chip states,
 * statistics and the user's resources. Cells are numbered row by row from the top left, so on a
 * board three wide cell 4 is the middle of the second row. Several settings are static members of
 * the field's classes and are set before the load that uses them. Where chips fall in at random,
 * the tests fix the seed or allow for extra matches.
 */
#include "fake_particles.h"
#include "field_rig.h"
#include "quarn/core/random.h"
#include "velmora/board/gamefield/field_appearance.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_common.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

class GameField : public ::testing::Test {
protected:
    int Score() const { return data::user->GetResource(RT_SCORE); }

    // The order of these two members matters: _field is bound to the rig's field when the fixture
    // is built, so the rig has to come first. The reference is bound once, and repeated loads are
    // expected to reuse the same field object.
    FieldRig _rig;
    CGameField& _field = *_rig.field;
};

TEST_F(GameField, AFreshAdventureLevelPlaysTheKindsItDraws)
{
    ASSERT_TRUE(_rig.Load({ "a b c", "b c a", "c a b" }));
    // The board shows three letters, yet six kinds are in use, because the kinds for refills count
    // as well. They are sorted since the test makes no demand on their order.
    std::vector<std::uint32_t> used = _field.Chips().GetUsedChipTypes();
    std::sort(used.begin(), used.end());
    EXPECT_EQ(used, (std::vector<std::uint32_t> { 1, 2, 3, 4, 5, 6 }))
        << "no bonus chip before a construction brings one";
    // The picture matches the rows that went in, so loading changed no chip.
    EXPECT_EQ(_rig.Picture(), (std::vector<std::string> { "a b c", "b c a", "c a b" }));
}

// A fresh level's board takes moves in the frame its rows have grown in, with
// or without the start's emitter: the emitter plays on over the open board.
TEST_F(GameField, TheStartsEmitterPlaysOverABoardThatTakesMoves)
{
    FakeParticles particles;
    // Returns the number of the first frame in which the board is open and accepts moves, or -1 if
    // the level fails to load or 1000 frames are not enough.
    const auto frames_to_moves = [&](const char* alias) {
        // The alias is static and shared by all fields. It is put back right after the load,
        // before the early return, so that a failed load can't leave it changed.
        const std::string kept = CGameField::_s_start_level_emitter_alias;
        CGameField::_s_start_level_emitter_alias = alias;
        const bool loaded = _rig.Load({ "a b c", "b c a", "c a b", "a b c" });
        CGameField::_s_start_level_emitter_alias = kept;
        if (!loaded)
            return -1;
        // Closing first gives both runs the same starting point; the second would otherwise begin
        // with the board the first one left open.
        _field.InstantClose();
        _field.Open();
        for (int frames = 1; frames <= 1000; ++frames) {
            _rig.Frame();
            if (_field.IsOpen() && _field.AreMovesEnabled())
                return frames;
        }
        return -1;
    };
    const int plain = frames_to_moves("");
    // Without this check two failures would compare as -1 == -1 and the next line would pass.
    ASSERT_GT(plain, 0);
    EXPECT_EQ(frames_to_moves("start_sparkle"), plain);
    // One created effect for two runs: the run with the empty alias must not have created any.
    ASSERT_EQ(particles.created, std::vector<std::string> { "start_sparkle" });
    EXPECT_EQ(_field.GetAppearance().GetPhase(), CFieldAppearance::AP_START_EMITTER) << "it plays on";
    for (int i = 0; i < 100; ++i)
        _rig.Frame();
    EXPECT_EQ(_field.GetAppearance().GetPhase(), CFieldAppearance::AP_NONE) << "and ends when it has played";
}

// In the rows each ^ is a layer of ice, each + a lock, a digit the number of puzzle layers under
// the chip, and # a hole.
struct HitCase {
    const char* name;
    std::vector<std::string> rows;
    std::uint32_t cell;
    std::uint32_t power;
    std::uint32_t freezes_left;
    std::uint32_t locks_left;
    bool killed;
    std::uint32_t puzzles_left;
};

// Power is spent from the top down, one point a layer. With two ice layers a hit of 3 leaves one
// point, which kills the chip. With one ice layer and one lock a hit of 2 is used up and the chip
// survives. Over three puzzle layers a hit of 2 kills the chip and leaves 3 - 2 = 1 layer.
TEST_F(GameField, AHitBreaksIceThenLocksThenTheChipAndItsPuzzleLayers)
{
    const HitCase cases[] = {
        { "a plain chip dies", { "a b c", "b c a", "c a b" }, 4, 1, 0, 0, true, 0 },
        { "one layer of two ice layers breaks", { "a b c", "b c^^ a", "c a b" }, 4, 1, 1, 0, false, 0 },
        { "a hit of 3 breaks both layers and kills", { "a b c", "b c^^ a", "c a b" }, 4, 3, 0, 0, true, 0 },
        { "one lock of two goes", { "a b c", "b c++ a", "c a b" }, 4, 1, 0, 1, false, 0 },
        { "the last lock goes, the chip stays", { "a b c", "b c+ a", "c a b" }, 4, 1, 0, 0, false, 0 },
        { "ice first, then the lock", { "a b c", "b c^+ a", "c a b" }, 4, 2, 0, 0, false, 0 },
        { "the power left breaks puzzle layers", { "a b c", "b c3 a", "c a b" }, 4, 2, 0, 0, true, 1 },
        { "a hit on a hole does nothing", { "a b c", "b # a", "c a b" }, 4, 1, 0, 0, false, 0 },
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(_rig.Load(c.rows));
        _field.HitCell(c.cell, c.power);
        const CChipsField& chips = _field.Chips();
        EXPECT_EQ(chips.GetFreezes(c.cell), c.freezes_left);
        EXPECT_EQ(chips.GetLocks(c.cell), c.locks_left);
        EXPECT_EQ(chips.GetChipState(c.cell) == FOS_DEAD, c.killed);
        EXPECT_EQ(_field.Tiles().GetPuzzlesLeft(c.cell), c.puzzles_left);
        // Ice broken by a hit counts as broken ice, as ice broken by a falling chip does.
        const LevelPlayStatistics& statistics = _field.Statistics();
        // The tested cell holds all the ice of its board, so the total less what is left there is
        // exactly what the hit broke.
        EXPECT_EQ(statistics.n_freezes_broke, statistics.n_freezes - c.freezes_left);
    }
    // Both refusals return false: a cell beyond the nine on the board, and a hit without power.
    // Cell 0 holds a chip in the last board, so the second refusal is due to the power alone.
    EXPECT_FALSE(_field.HitCell(100, 1));
    EXPECT_FALSE(_field.HitCell(0, 0));
}

// The border tiles are static, shared by all fields and not rebuilt by this test, so they must
// have their sprites once a level has been loaded.
TEST_F(GameField, TheFrameTilesTakeTheirLooksFromViewsMadeAfterTheTuning)
{
    ASSERT_TRUE(_rig.Load({ "a b c", "b c a", "c a b" }));
    for (const CTileFieldObject& border : CFieldAppearance::_s_appear_borders)
        EXPECT_TRUE(border.HasSprites());
}

TEST_F(GameField, TakesPressesOverEveryCellsWholeArea)
{
    ASSERT_TRUE(_rig.Load({ "a b c", "b c a", "c a b" }));
    const float w = data::game::level->_cell_width;
    const float h = data::game::level->_cell_height;
    const struct {
        std::uint32_t cell;
        float dx; // from the cell's centre, in cells
        float dy;
        bool taken;
    } cases[] = {
        { 4, 0.0f, 0.0f, true },
        { 0, -0.45f, -0.45f, true },
        { 2, 0.45f, -0.45f, true },
        { 6, -0.45f, 0.45f, true },
        { 8, 0.45f, 0.45f, true },
        { 7, 0.0f, 0.49f, true },
        { 3, -0.49f, 0.0f, true },
        { 0, -0.55f, 0.0f, false },
        { 8, 0.0f, 0.55f, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell) + " at " + std::to_string(c.dx) + ", " + std::to_string(c.dy));
        const core::point2<float> centre = _rig.Center(c.cell);
        const core::point2<float> at { centre.x + c.dx * w, centre.y + c.dy * h };
        EXPECT_EQ(_field.TestMouseOver(at), c.taken);
        // The cell is asked for only where the press is taken; for points off the board the test
        // fixes no answer.
        if (c.taken) {
            EXPECT_EQ(_field.ScrToCell(at), c.cell);
        }
    }
}

// Positions are in cells from the centre of cell 0, so a row of three spans -0.5 to 2.5. The frame
// adds one cell on each side, but only for rows between the first and last that have cells. In the
// cross the middle row therefore reaches -1.5 to 3.5. In the slope it starts at 0.5 and its frame
// moves that to -0.5.
TEST_F(GameField, ItsBoxTakesTheFrameBesideTheRowsBetweenTheOuterOnes)
{
    const struct {
        const char* name;
        std::vector<std::string> rows;
        float left; // in cells from the first cell's centre
        float right;
        float top;
        float bottom;
    } cases[] = {
        { "a cross: the middle row's frame sticks out", { "# a #", "a a a", "# a #" }, -1.5f, 3.5f, -0.5f,
            2.5f },
        { "a waist: the outer rows are widest", { "a a a", "# a #", "a a a" }, -0.5f, 2.5f, -0.5f, 2.5f },
        { "a slope", { "# a a", "# a a", "# # a" }, -0.5f, 3.5f, -0.5f, 2.5f },
        { "a hole above", { "# # #", "a a a", "a a a", "a a a" }, -1.5f, 3.5f, 0.5f, 3.5f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(_rig.Load(c.rows));
        // Cell 0 may be a hole, as in the cross, and still serves as the origin, since its centre
        // depends on its place in the grid alone.
        const core::point2<float> origin = _rig.Center(0);
        const float w = data::game::level->_cell_width;
        const float h = data::game::level->_cell_height;
        const core::rect2<float> box = _field.DesignModeGetRect();
        EXPECT_FLOAT_EQ((box.left - origin.x) / w, c.left);
        EXPECT_FLOAT_EQ((box.right - origin.x) / w, c.right);
        EXPECT_FLOAT_EQ((box.top - origin.y) / h, c.top);
        EXPECT_FLOAT_EQ((box.bottom - origin.y) / h, c.bottom);
    }
}

// The board is five wide, so the bomb in cell 6 covers columns 0 to 2 of rows 0 to 2. The multi
// chip in cell 7 adds the rest of row 1 (8 and 9) and of column 2 (17 and 22). No frame runs in
// between, so the whole chain has to finish within the one HitCell call.
TEST_F(GameField, BombsAndMultiChipsSetEachOtherOff)
{
    // The bomb blasts its 3 x 3 square, which sets off the multi chip, whose row and
    // column (the shipped shapes) reach further.
    ASSERT_TRUE(_rig.Load({ "a b c d e", "b B * c a", "c a b d e", "d e a b c", "e d c a b" }));
    _field.HitCell(6, 1);
    const CChipsField& chips = _field.Chips();
    for (const std::uint32_t cell : { 0u, 1u, 2u, 5u, 6u, 7u, 10u, 11u, 12u })
        EXPECT_EQ(chips.GetChipState(cell), FOS_DEAD) << cell;
    for (const std::uint32_t cell : { 8u, 9u, 17u, 22u })
        EXPECT_EQ(chips.GetChipState(cell), FOS_DEAD) << "the multi chip's cross: " << cell;
    // Cell 13 touches the multi chip diagonally. It survives, which shows that the chip clears a
    // cross and not a square.
    for (const std::uint32_t cell : { 13u, 18u, 24u })
        EXPECT_NE(chips.GetChipState(cell), FOS_DEAD) << cell;
}

TEST_F(GameField, ASwapThatMatchesKillsScoresAndRefills)
{
    // Swapping cells 1 and 4 lines up three a's in row 0.
    ASSERT_TRUE(_rig.Load({ "a! b! a!", "c a d", "d c b", "b d c" }));
    // Taken after the load and compared as a difference, because the user's score is not reset by
    // this test.
    const int score = Score();
    _rig.Swap(1, 4);
    ASSERT_TRUE(_rig.RunUntilStable());
    // A line of three in the adventure weighs 1: each chip's score once.
    EXPECT_EQ(Score() - score, 30);
    EXPECT_EQ(_field.Statistics().resources[RT_SCORE], 30);
    // A single match means that the chips which fell in formed no further line, so the 30 points
    // are 3 chips at 10 each.
    EXPECT_EQ(_field.Statistics().n_matches, 1u);
    EXPECT_EQ(_field.GetLastMoveStatistics().move_kind, GameMoveStatistics::MK_KILL);
    for (std::uint32_t cell = 0; cell < 12; ++cell)
        EXPECT_TRUE(_field.Chips().IsStable(cell)) << cell;
}

// A swap stands only if it achieves something. The first board gets no line from it, so the chips
// return and the move is recorded as a swap back. In the second the bomb moves from cell 1 to cell
// 0 and explodes there, which justifies the move without a line.
TEST_F(GameField, ASwapWithoutAMatchGoesBackButOneWithABombStands)
{
    ASSERT_TRUE(_rig.Load({ "a b c", "b c a", "c a b" }));
    _rig.Swap(0, 1);
    _rig.RunUntilStable();
    EXPECT_EQ(_rig.Picture(), (std::vector<std::string> { "a b c", "b c a", "c a b" }));
    EXPECT_EQ(_field.GetLastMoveStatistics().move_kind, GameMoveStatistics::MK_SWAP_BACK);

    ASSERT_TRUE(_rig.Load({ "a! B! c!", "b c a", "c a b" }));
    _rig.Swap(0, 1);
    // Stopping at the first frame with a dead chip catches the state before a refill can hide it;
    // the limit of 200 keeps a failure from looping forever.
    for (int i = 0; i < 200 && _field.Chips().GetChipState(0) != FOS_DEAD; ++i)
        _rig.Frame();
    EXPECT_EQ(_field.Chips().GetChipType(1), 1u) << "the swap stood";
    EXPECT_EQ(_field.Chips().GetChipState(0), FOS_DEAD) << "the bomb went off where it landed";
}

// Travel between press and release picks the neighbour by the larger axis, and y grows downwards.
// From cell 4, (20, 3) leads to 5 and (2, -25) up to 1. With (12, 12) neither axis wins, so there
// is no swap.
TEST_F(GameField, TouchesSelectFlickAndClear)
{
    struct TouchCase {
        const char* name;
        float dx;
        float dy;
        std::uint32_t swapped_with; // -1: no swap
    };
    const TouchCase cases[] = {
        { "a flick to the right", 20.0f, 3.0f, 5 },
        { "a flick upwards", 2.0f, -25.0f, 1 },
        { "exactly diagonal travel does nothing", 12.0f, 12.0f, k_none },
        { "ten pixels are no flick", 10.0f, 0.0f, k_none },
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading again for each case also removes the swap that the previous flick left in
        // flight.
        ASSERT_TRUE(_rig.Load({ "a b c", "b c a", "c a b" }));
        const core::point2<float> at = _rig.Center(4);
        _field.PressMainButton(at);
        _field.ReleaseMainButton({ at.x + c.dx, at.y + c.dy });
        EXPECT_EQ(_field.GetSwap().InFlight(), c.swapped_with != k_none);
        if (c.swapped_with != k_none) {
            EXPECT_EQ(_field.GetSwap().second, c.swapped_with);
        }
    }

    // Tapping the selected chip a second time clears the selection on release.
    ASSERT_TRUE(_rig.Load({ "a b c", "b c a", "c a b" }));
    _field.PressMainButton(_rig.Center(4));
    _field.ReleaseMainButton(_rig.Center(4));
    // The first release keeps the selection. Only the second tap clears it, and the chip's state
    // has to follow the selected cell both times.
    EXPECT_EQ(_field.GetSelectedCell(), 4u);
    EXPECT_EQ(_field.Chips().GetChipState(4), FOS_SELECT);
    _field.PressMainButton(_rig.Center(4));
    _field.ReleaseMainButton(_rig.Center(4));
    EXPECT_EQ(_field.GetSelectedCell(), k_none);
    EXPECT_EQ(_field.Chips().GetChipState(4), FOS_DEFAULT);

    // A neighbour across a row's edge is no neighbour: the press selects it instead.
    _field.PressMainButton(_rig.Center(2));
    _field.PressMainButton(_rig.Center(3));
    EXPECT_FALSE(_field.GetSwap().InFlight());
    EXPECT_EQ(_field.GetSelectedCell(), 3u);
}

// The bomb goes off on the second press, before any release. Cells 0 and 8 are opposite corners of
// its square, so the diagonals are covered too.
TEST_F(GameField, TappingASelectedBombDetonatesIt)
{
    ASSERT_TRUE(_rig.Load({ "a b c", "b B a", "c a b" }));
    _field.PressMainButton(_rig.Center(4));
    _field.ReleaseMainButton(_rig.Center(4));
    _field.PressMainButton(_rig.Center(4));
    for (const std::uint32_t cell : { 0u, 4u, 8u })
        EXPECT_EQ(_field.Chips().GetChipState(cell), FOS_DEAD) << cell;
}

// A stuck board does not change at once: the first frame only starts a timer, and chips are
// removed when it runs out.
TEST_F(GameField, ABoardWithoutMovesRemovesChipsAfterTheDelay)
{
    ASSERT_TRUE(_rig.Load({ "a b c d", "c d a b", "a b c d" }));
    ASSERT_EQ(_field.GetAvailableMovesCount(), 0u);
    _rig.Frame();
    EXPECT_TRUE(_field.IsNoMovesTimerRunning());
    std::uint32_t killed = 0;
    // The loop ends in the first frame that shows dead chips, so the count covers one removal.
    // Running on would mix in refills or a second round.
    for (int i = 0; i < 500 && killed == 0; ++i) {
        _rig.Frame();
        for (std::uint32_t cell = 0; cell < 12; ++cell)
            killed += _field.Chips().GetChipState(cell) == FOS_DEAD ? 1 : 0;
    }
    EXPECT_EQ(killed, CGameField::_s_no_moves_n_kills);
    // The separate move kind keeps this removal apart from a kill made by the player.
    EXPECT_EQ(_field.GetLastMoveStatistics().move_kind, GameMoveStatistics::MK_NO_MOVES);
}

TEST_F(GameField, TheStartRecoloursChipsUntilTheBoardHasMoves)
{
    // Must be set before the load, since the recolouring happens there. The four rows offer no
    // move as written.
    CGameField::_s_min_moves_at_start = 3;
    ASSERT_TRUE(_rig.Load({ "a b c d", "c d a b", "a b c d", "d a b c" }));
    EXPECT_GE(_field.GetAvailableMovesCount(), 3u);
    EXPECT_FALSE(_field.IsNoMovesTimerRunning());
}

// A saved board loads back under the same count: short of moves it is
// recoloured, with enough it comes back as it was left.
TEST_F(GameField, ARestoredBoardIsRecolouredOnlyWhenShortOfMoves)
{
    const struct {
        const char* name;
        std::vector<std::string> rows;
        bool kept;
    } cases[] = {
        { "no move", { "a b c d", "c d a b", "a b c d", "d a b c" }, false },
        { "two moves", { "a a c d", "c d a a", "a b c d", "d a b c" }, false },
        { "three moves", { "a a b c", "b c a d", "a a c d", "d b c b" }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed seed makes the recoloured boards the same on each run, so the comparison with
        // the original rows can't pass or fail by chance.
        quarn::core::random_seed(7); // the recolouring draws its chips
        // With a minimum of 0 the first load leaves the rows alone, so the saved text holds the
        // board exactly as written. Raising the minimum to 3 before the second load puts only the
        // restored board to the test.
        CGameField::_s_min_moves_at_start = 0;
        ASSERT_TRUE(_rig.Load(c.rows));
        std::string saved;
        LevelPlayStatistics statistics;
        ASSERT_TRUE(_field.SaveLevel(saved, statistics));
        CGameField::_s_min_moves_at_start = 3;
        _rig.document = std::make_unique<CXmlFile>(saved.c_str(), CXmlFile::xml_text);
        // Passing the saved statistics along restores a game in progress, as opposed to starting
        // the level afresh.
        ASSERT_TRUE(_rig.LoadDocument(&statistics));
        EXPECT_GE(_field.GetAvailableMovesCount(), 3u);
        // Checked in both directions: a board with three moves must come back unchanged, and one
        // with none or two must look different.
        EXPECT_EQ(_rig.Picture() == c.rows, c.kept);
    }
}

TEST_F(GameField, TheHintShowsAMoveNearTheFingerAfterItsDelay)
{
    // Two moves only: e to the top left (cells 2 and 10), f to the bottom right (37 and 45).
    const std::vector<std::string> board = { "e e c d a b c d", "c d e b c d a b", "a b c d a b c d",
        "c d a b c d a b", "a b c d a f c d", "c d a b c d f f" };
    struct HintCase {
        std::uint32_t finger;
        std::uint32_t first;
        std::uint32_t second;
    };
    const HintCase cases[] = { { 0, 2, 10 }, { 9, 2, 10 }, { 47, 37, 45 }, { 38, 37, 45 } };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.finger);
        ASSERT_TRUE(_rig.Load(board));
        ASSERT_EQ(_field.GetAvailableMovesCount(), 2u);
        _field.MoveTouch(_rig.Center(c.finger));
        // A new player's first hint comes after the short delay, not before.
        for (float t = 0.0f; t < CAvailableMoveHint::_s_short_delay - 0.2f; t += FieldRig::k_frame)
            _rig.Frame();
        EXPECT_EQ(_field.Hint().GetFirstCell(), k_none);
        for (int i = 0; i < 20; ++i)
            _rig.Frame();
        EXPECT_EQ(_field.Hint().GetFirstCell(), c.first);
        EXPECT_EQ(_field.Hint().GetSecondCell(), c.second);
    }
}

// Loading leaves a finished line in place. The first frame removes it and records a cascade, not a
// kill, because no move of the player made it.
TEST_F(GameField, LinesAlreadyOnTheBoardGoAsACascadeInTheFirstUpdate)
{
    ASSERT_TRUE(_rig.Load({ "a a a", "b c d", "c d b" }));
    _rig.Frame();
    EXPECT_EQ(_field.GetLastMoveStatistics().move_kind, GameMoveStatistics::MK_CASCADE);
    EXPECT_EQ(_field.Chips().GetChipState(0), FOS_DEAD);
}

TEST_F(GameField, TheResultIsPublishedOnlyWhenTheBoardIsStable)
{
    // The last puzzle layer goes with the swap's line; the result waits for the cascade.
    ASSERT_TRUE(_rig.Load({ "a! b! a1!", "c a d", "d c b", "b d c" }));
    // The digit in a1! is the level's only puzzle layer, lying under the chip in cell 2, so the
    // line in row 0 is enough to finish the level.
    EXPECT_EQ(_field.Statistics().n_puzzles, 1u);
    _rig.Swap(1, 4);
    // Set if a result ever shows while chips are still moving. The loop ends with the first
    // result, so the frame that matters is the one that publishes it.
    bool was_unstable_with_result = false;
    for (int i = 0; i < 2000 && _field.GetResult() == 0; ++i) {
        _rig.Frame();
        was_unstable_with_result |= _field.GetResult() != 0 && !_field.IsFieldStable();
    }
    EXPECT_EQ(_field.GetResult(), CGameField::k_result_completed);
    EXPECT_FALSE(was_unstable_with_result);
    EXPECT_TRUE(_field.IsFinished());
}

// Having no puzzle layers left is true from the start on such a level, so it must not count as
// completion by itself. The board has no line either, and the result stays 0 for 100 frames.
TEST_F(GameField, ALevelWithoutPuzzlesDoesNotCompleteAtOnce)
{
    ASSERT_TRUE(_rig.Load({ "a b a", "c a c", "b c b" }));
    for (int i = 0; i < 100; ++i)
        _rig.Frame();
    EXPECT_EQ(_field.GetResult(), 0);

    // The time running out fails it once the board is still.
    _field.Statistics().time_left = 0.0f;
    _rig.Frame();
    EXPECT_EQ(_field.GetResult(), CGameField::k_result_failed);
}

// The same swap is played in each mode. Three chips at 10 points give 30 everywhere, but only the
// adventure also pays their resources, 3 * 5 = 15 money.
TEST_F(GameField, ScoringFollowsTheMode)
{
    struct ModeCase {
        const char* name;
        int mode;
        int score;
        int money; // type 1 credits 5 money a chip
    };
    const ModeCase cases[] = {
        { "the adventure credits score and resources", GM_ADVENTURE, 30, 15 },
        { "the tourney credits score only", GM_TOURNEY, 30, 0 },
        { "the blitz credits score only", GM_BLITZ, 30, 0 },
        { "the extras credit score only", GM_EXTRAS, 30, 0 },
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same chips fall in after the match in every mode, and match nothing more.
        core::random_seed(7);
        // The mode is set before the load, and the blitz also needs a difficulty.
        data::user->SetGameMode(c.mode, c.mode == GM_BLITZ ? BD_EASY : BD_NONE);
        // Money is made available in every mode, so that a payment of 0 is due to the mode and not
        // to a locked resource.
        data::user->SetResourceAvailable(RT_MONEY);
        ASSERT_TRUE(_rig.Load({ "a! b! a!", "c a d", "d c b", "b d c" }));
        const int score = Score();
        const int money = data::user->GetResource(RT_MONEY);
        _rig.Swap(1, 4);
        ASSERT_TRUE(_rig.RunUntilStable());
        // The refilled row may line up again, by the draw of its chips: each
        // match of three scores alike and, of the first row's kind, pays alike.
        const int matches = _field.Statistics().resources[RT_SCORE] / c.score;
        ASSERT_GE(matches, 1);
        EXPECT_EQ(_field.Statistics().resources[RT_SCORE], matches * c.score);
        EXPECT_EQ(Score() - score, matches * c.score);
        const int paid = data::user->GetResource(RT_MONEY) - money;
        EXPECT_TRUE(paid == c.money || (matches > 1 && paid == matches * c.money)) << paid;
    }
}

// A longer line weighs more (the shipped adventure doubles a line of four):
// its chips' score and resources are credited that many times.
TEST_F(GameField, ALongerLineCreditsItsChipsByItsWeight)
{
    struct LineCase {
        const char* name;
        std::vector<std::string> rows;
        std::uint32_t first;
        std::uint32_t second;
        int score; // a chip's score is 10
        int money; // type 1 credits 5 money a chip
    };
    const LineCase cases[] = {
        { "a line of three weighs 1", { "a! a! b!", "c d a", "d c e" }, 2, 5, 30, 15 },
        { "a line of four weighs 2", { "a! a! b! a!", "c d a e", "d c e d" }, 2, 6, 80, 40 },
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        core::random_seed(7);
        data::user->SetResourceAvailable(RT_MONEY);
        ASSERT_TRUE(_rig.Load(c.rows));
        const int money = data::user->GetResource(RT_MONEY);
        _rig.Swap(c.first, c.second);
        ASSERT_TRUE(_rig.RunUntilStable());
        // Unlike the test by mode, this one accepts no extra match, as the totals would then no
        // longer belong to a single line.
        ASSERT_EQ(_field.Statistics().n_matches, 1u) << "the chips that fell in matched again";
        EXPECT_EQ(_field.Statistics().resources[RT_SCORE], c.score);
        EXPECT_EQ(data::user->GetResource(RT_MONEY) - money, c.money);
    }
}

// Each level breaks one rule on size, layers or ice. It has to be refused as a whole and leave the
// field without a level, not with a half-filled board.
TEST_F(GameField, LevelsThatBreakTheRulesAreRefused)
{
    struct BrokenCase {
        const char* name;
        const char* xml;
    };
    const BrokenCase cases[] = {
        { "no field", "<Level><Settings/></Level>" },
        { "a field below 3", "<Level><Field width=\"2\" height=\"5\"/></Level>" },
        { "a huge field", "<Level><Field width=\"3\" height=\"100000\"/></Level>" },
        { "a layer of the floor's tile",
            "<Level><Puzzles><Puzzle tile=\"0\"/></Puzzles><Field width=\"3\" height=\"3\"><Cell x=\"0\" "
            "y=\"0\"><Tile type=\"0\" puzzle_count=\"1\"/><Ball active=\"1\"/></Cell></Field></Level>" },
        { "negative ice",
            "<Level><Field width=\"3\" height=\"3\"><Cell x=\"1\" y=\"1\"><Ball active=\"1\" "
            "freeze=\"-2\"/></Cell></Field></Level>" },
        { "a million layers",
            "<Level><Field width=\"3\" height=\"3\"><Cell><Tile puzzle_count=\"1000000\"/>"
            "</Cell></Field></Level>" },
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages add up in the rig, so one left from the previous case would satisfy the check
        // below.
        GameRig::asserts().clear();
        const CXmlFile document(c.xml, CXmlFile::xml_text);
        EXPECT_FALSE(_field.LoadLevel(document.SelectFirstNode("Level"), nullptr, 1001));
        EXPECT_TRUE(GameRig::Asserted("level file not found or not valid"));
        EXPECT_FALSE(_field.HasLevel());
        // The old content shows that a failed save empties the text, so a caller can't mistake
        // what it held before for a saved level.
        std::string text = "old";
        LevelPlayStatistics statistics;
        EXPECT_FALSE(_field.SaveLevel(text, statistics));
        EXPECT_TRUE(text.empty());
        // A field without a level must survive a frame and publish no result.
        _rig.Frame();
        EXPECT_EQ(_field.GetResult(), 0);
    }
}

// Saves a board, loads the text and saves again; equal texts mean that nothing the format holds
// was lost or altered on the way. The rows mix locks, ice, puzzle layers and a hole, and the
// level's attributes are included.
TEST_F(GameField, ASavedBoardLoadsBackAsTheSameText)
{
    ASSERT_TRUE(_rig.Load({ "a! b! c!", "b+ c^ a2", "c- a3 b++", "# b c" },
        "play_time=\"90\" allow_ball_types=\"7\" puzzle_ball_power=\"2\" puzzle_ball_probability=\"2.5\""));
    std::string first;
    LevelPlayStatistics statistics;
    ASSERT_TRUE(_field.SaveLevel(first, statistics));
    // Two layers under a2 and three under a3 make 5.
    EXPECT_EQ(statistics.n_puzzles, 5u);
    // Pins the exact text of one cell, spaces and line breaks included. It is the b+ that begins
    // the second row, which shows that x is the column and y the row, and that the single lock is
    // written out.
    EXPECT_NE(
        first.find(
            "<Cell x=\"0\" y=\"1\" >\n<Tile type=\"0\" />\n<Ball type=\"2\" active=\"1\" lock=\"1\"  /> "
            "</Cell>\n"),
        std::string::npos)
        << first;
    EXPECT_NE(first.find("start_level_emitter_offset = \"0 0\" use_ball_types=\""), std::string::npos)
        << first;

    _rig.document = std::make_unique<CXmlFile>(first.c_str(), CXmlFile::xml_text);
    ASSERT_TRUE(_rig.LoadDocument(&statistics));
    std::string second;
    LevelPlayStatistics again;
    ASSERT_TRUE(_field.SaveLevel(second, again));
    EXPECT_EQ(second, first);
    // The puzzle total comes back unchanged, so restoring does not count the layers on the board a
    // second time.
    EXPECT_EQ(again.n_puzzles, statistics.n_puzzles);
}

} // namespace
} // namespace quarn::test
