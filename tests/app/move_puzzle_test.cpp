// The plan puzzles' shared finish and auto-solve, and the move puzzle: its deal,
// presses, swaps, solution and auto-solve, on the real engine.
#include "quarn/core/random.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"
#include "shop_rig.h"
#include "velmora/scenes/shop/puzzles/move_puzzle_widget.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The panel sprite is 256 x 256; the puzzle stands at (100, 50).
const char* const k_node = R"(<PlanBuildDialog><MovePuzzle left="100" top="50" info_page="page_move">
    <Sounds item_select="click" item_move="swap" item_solved="chime" puzzle_solved="level_complete"/>
    <Sprites>
      <WrongPlace><Sprite parts="0 0" sprite="panel"/></WrongPlace>
      <Border><Sprite parts="0 0" sprite="panel"/></Border>
      <Hover><Sprite parts="0 0" sprite="panel"/></Hover>
      <Selected><Sprite parts="0 0" sprite="panel"/></Selected>
    </Sprites>
    <Movement duration="0.5" offset="20 10"/>
    <SolvedEffect grating_disappear_time="0.3">
      <ColorPicture appear_delay="0.5" appear_duration="0.4"/>
      <Emitter vertical="sparkle" horizontal="sparkle"/>
    </SolvedEffect>
  </MovePuzzle></PlanBuildDialog>)";

// The input hooks, as the widget's container calls them.
class MovePuzzle : public CMovePuzzleWidget {
public:
    using CMovePuzzleWidget::CMovePuzzleWidget;
    using CMovePuzzleWidget::DoPressMainButton;
    using CMovePuzzleWidget::DoPressOtherButton;
    using CMovePuzzleWidget::DoReleaseMainButton;
};

// Each test gets a fresh fixture with one puzzle built from the k_node markup. The usual path is
// Start to deal, Press or Release to act through the mouse, Settle to run frames, and then checks
// on Pieces, the sounds played and the listener's calls.
class MovePuzzleTest : public quarn::test::ShopEngine {
protected:
    void SetUp() override
    {
        // The engine comes up first, because the node and the puzzle are created on top of it.
        ShopEngine::SetUp();
        node = Node(k_node, "PlanBuildDialog");
        // The puzzle gets the MovePuzzle child itself and a raw pointer to the fixture's listener,
        // which therefore has to outlive it.
        puzzle = std::make_shared<MovePuzzle>(node.SelectFirstNode("MovePuzzle"), &listener);
    }

    void TearDown() override
    {
        // The puzzle is dropped while the engine is still up, so its sprites and effects are not
        // destroyed after what they were made on.
        puzzle.reset();
        ShopEngine::TearDown();
    }

    // Deals a new grid on the same puzzle object and may be called repeatedly within a test. It
    // leaves listener.calls alone, so a test that starts several deals has to clear that itself.
    void Start(int columns, int rows, int seed = 7)
    {
        // Seeding must come before Init, which deals the tiles; the same seed then gives the same
        // deal.
        quarn::core::random_seed(seed);
        PuzzleDesc desc;
        desc.type = "move";
        desc.sprite = "panel";
        desc.solved_sprite = "panel";
        desc.parts = { columns, rows };
        puzzle->Init(desc);
        // Sounds are counted from the deal onwards, so anything played earlier, including by a
        // previous deal, does not reach Played.
        _media.played.clear();
    }
    // The index is the cell and the value is the piece lying there, so a tile is home when the two
    // are equal. On a 2 x 1 grid { 1, 0 } means both are misplaced.
    std::vector<int> Pieces() const
    {
        std::vector<int> pieces;
        for (const CMovePuzzleWidget::PuzzleItem& item : puzzle->GetItems())
            pieces.push_back(item.piece);
        return pieces;
    }
    // The inverse of Pieces. A piece that is not on the grid would give the number of cells, which
    // is not a valid cell.
    int CellOfPiece(int piece) const
    {
        const std::vector<int> pieces = Pieces();
        return static_cast<int>(std::find(pieces.begin(), pieces.end(), piece) - pieces.begin());
    }
    // The button hooks take no position, so the mouse has to be over the cell before one of them
    // is called. The centre is cut to whole pixels, which still lies well inside a tile.
    void PointAt(int cell)
    {
        const quarn::core::point2<float> centre = puzzle->CellCentre(cell);
        mouse.MoveTo(static_cast<int>(centre.x), static_cast<int>(centre.y));
    }
    // Sends only the press, without a release. Two calls on different misplaced cells therefore
    // select the first and swap it with the second.
    void Press(int cell)
    {
        PointAt(cell);
        puzzle->DoPressMainButton();
    }
    void Release(int cell)
    {
        PointAt(cell);
        puzzle->DoReleaseMainButton();
    }
    // Frames of dt until nothing moves, at most a second's worth.
    void Settle(float dt = 0.05f)
    {
        // At the default step the cap is 40 x 0.05 = 2 s, longer than the 0.5 s swap and the 0.65
        // s auto-solve. A puzzle that never came to rest would end the loop and fail the checks
        // instead of hanging the test.
        for (int frame = 0; frame < 40 && puzzle->IsMoving(); ++frame)
            puzzle->Update(dt);
    }
    int Played(const std::string& alias) const
    {
        return static_cast<int>(std::count(_media.played.begin(), _media.played.end(), alias));
    }

    quarn::CXmlNode node;
    quarn::test::PuzzleCalls listener;
    std::shared_ptr<MovePuzzle> puzzle;
};

TEST_F(MovePuzzleTest, TheFactoryBuildsTheMovePuzzleForItsTypesOnly)
{
    const struct {
        const char* type;
        // An empty type also gives a move puzzle, and the match is case-sensitive.
        bool built;
    } cases[] = { { "", true }, { "move", true }, { "Move", false }, { "riddle", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The factory is handed the enclosing dialog node, not the MovePuzzle child as in SetUp,
        // so the page and position checked below show that it found the child itself.
        const std::shared_ptr<APuzzleWidget> made = APuzzleWidget::CreatePuzzle(c.type, node, &listener);
        EXPECT_EQ(made != nullptr, c.built);
        if (made) {
            EXPECT_NE(std::dynamic_pointer_cast<CMovePuzzleWidget>(made), nullptr);
            EXPECT_EQ(made->GetInfoPageId(), "page_move");
            EXPECT_EQ(made->GetLeft(), 100.0f);
        }
    }
}

TEST_F(MovePuzzleTest, EveryDealLeavesNoTileHomeAndASeedRepeatsIt)
{
    const struct {
        int columns;
        int rows;
    } grids[]
        = { { 2, 1 }, { 1, 2 }, { 3, 1 }, { 2, 2 }, { 3, 2 }, { 3, 3 }, { 4, 3 }, { 5, 4 }, { 16, 16 } };
    for (const auto& grid : grids) {
        for (int seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << grid.columns << " x " << grid.rows << " seed " << seed);
            Start(grid.columns, grid.rows, seed);
            const std::vector<int> pieces = Pieces();
            ASSERT_EQ(pieces.size(), static_cast<std::size_t>(grid.columns * grid.rows));
            // If the sorted pieces read 0, 1, 2 and so on, no part is missing or dealt twice.
            std::vector<int> sorted = pieces;
            std::sort(sorted.begin(), sorted.end());
            for (std::size_t cell = 0; cell < pieces.size(); ++cell) {
                EXPECT_NE(pieces[cell], static_cast<int>(cell));
                EXPECT_EQ(sorted[cell], static_cast<int>(cell)) << "every part once";
            }
            Start(grid.columns, grid.rows, seed);
            EXPECT_EQ(Pieces(), pieces);
        }
    }
    Start(2, 1);
    // Two tiles have only one arrangement with neither at home, so this holds for any seed.
    EXPECT_EQ(Pieces(), (std::vector<int> { 1, 0 }));
    EXPECT_EQ(puzzle->GetWidth(), 256.0f) << "the picture's size";
    EXPECT_EQ(puzzle->GetHeight(), 256.0f);
}

TEST_F(MovePuzzleTest, PressesSelectClearAndSwap)
{
    // On a 2 x 2 grid: cell a's piece is at cell b, b's at some cell; after one
    // swap that brings a tile home that tile no longer takes part.
    Start(2, 2);
    // The steps run in order on one deal, each starting from the selection the last one left. No
    // tile is home after a deal, so every cell can be selected until the swap at the end.
    const struct Step {
        const char* action; // "press", "release", "other"
        int cell;
        int selected; // afterwards
        bool swaps;
    } steps[] = {
        { "press", 0, 0, false }, { "press", 0, -1, false }, // the selected tile again
        { "press", 1, 1, false }, { "other", 0, -1, false }, // the second finger clears
        { "press", 2, 2, false }, { "release", 2, 2, false }, // over the tile pressed
        { "release", 3, -1, true }, // a press on one tile and a release over another
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.action << " " << s.cell);
        const std::vector<int> before = Pieces();
        if (std::string(s.action) == "press")
            Press(s.cell);
        else if (std::string(s.action) == "release")
            Release(s.cell);
        else
            puzzle->DoPressOtherButton();
        // Selection and movement are checked before Settle, since the swap has already cleared the
        // selection and is still running at this point.
        EXPECT_EQ(puzzle->GetSelectedCell(), s.selected);
        EXPECT_EQ(puzzle->IsMoving(), s.swaps);
        Settle();
        if (s.swaps) {
            std::vector<int> swapped = before;
            std::swap(swapped[2], swapped[3]);
            EXPECT_EQ(Pieces(), swapped);
        } else {
            EXPECT_EQ(Pieces(), before);
        }
    }
    // The clicks come from the presses that select cells 0, 1 and 2. Clearing a selection is
    // silent, and so is the release that starts the swap.
    EXPECT_EQ(Played("click"), 3);
    EXPECT_EQ(Played("swap"), 1);
}

TEST_F(MovePuzzleTest, AHomeTileIsNeitherSelectedNorSwapped)
{
    // Three tiles with none home can only be { 1, 2, 0 } or { 2, 0, 1 }. Swapping cell 0 with the
    // holder of piece 0 gives { 0, 2, 1 } in both cases: one tile home, two misplaced, and the
    // puzzle not yet won.
    Start(3, 1, 3);
    // Bring piece 0 home: swap cell 0 with the cell that holds piece 0.
    const int holder = CellOfPiece(0);
    Press(0);
    Press(holder);
    Settle();
    ASSERT_EQ(Pieces()[0], 0);
    ASSERT_EQ(puzzle->GetItems()[0].wrong_place, nullptr);
    EXPECT_EQ(Played("chime"), 1) << "one tile came home";

    Press(0);
    EXPECT_EQ(puzzle->GetSelectedCell(), -1);
    // Cells 1 and 2 are both still misplaced here, so either could be selected.
    const int other = holder == 1 ? 2 : 1;
    Press(other);
    Release(0); // a release over a home tile does nothing
    EXPECT_FALSE(puzzle->IsMoving());
    EXPECT_EQ(puzzle->GetSelectedCell(), other);
    Press(0); // a press on a home tile clears the selection
    EXPECT_EQ(puzzle->GetSelectedCell(), -1);
}

TEST_F(MovePuzzleTest, NeighboursPassEachOtherOnOppositeSides)
{
    // One column of two: the tiles swap along the column, 20 pixels either side.
    Start(1, 2);
    const quarn::core::point2<float> top = puzzle->CellCentre(0);
    Press(0);
    Press(1);
    // Half of the 0.5 s swap, where the tiles are level with each other and their sideways offset
    // is at its full 20 pixels.
    puzzle->Update(0.25f);
    const quarn::CSprite& first = *puzzle->GetItems()[0].picture;
    const quarn::CSprite& second = *puzzle->GetItems()[1].picture;
    EXPECT_NEAR(first.GetX(), top.x - 20.0f, 1.0f);
    EXPECT_NEAR(second.GetX(), top.x + 20.0f, 1.0f);
    EXPECT_NEAR(first.GetY(), second.GetY(), 1.0f);
    Settle();
    EXPECT_EQ(Pieces(), (std::vector<int> { 0, 1 }));
}

TEST_F(MovePuzzleTest, TheWinningSwapReportsAtItsStartAndEmittersRunAlongTheGrid)
{
    const struct {
        int columns;
        int rows;
        // The inner lines number (columns - 1) + (rows - 1), so 3 x 2 gives 2 + 1 = 3.
        std::size_t emitters; // grid lines
    } cases[] = { { 2, 1, 1 }, { 1, 2, 1 }, { 3, 2, 3 }, { 3, 3, 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        // Start does not clear the calls, and those of the previous case would break the counts
        // below.
        listener.calls.clear();
        Start(c.columns, c.rows);
        // Swap each misplaced tile's part home until one swap is left.
        for (int cell = 0; cell + 1 < c.columns * c.rows; ++cell) {
            // A swap can bring two tiles home at once, so a later cell may already be right. The
            // last cell needs no turn, because once the others are right its piece is too.
            if (Pieces()[static_cast<std::size_t>(cell)] == cell)
                continue;
            const std::vector<int> pieces = Pieces();
            int misplaced = 0;
            for (std::size_t i = 0; i < pieces.size(); ++i)
                misplaced += pieces[i] != static_cast<int>(i) ? 1 : 0;
            // With exactly two tiles misplaced, each holds the other's part, so this swap wins;
            // with more, at least one stays misplaced.
            Press(cell);
            Press(CellOfPiece(cell));
            // The listener hears of the win as the last swap starts.
            EXPECT_EQ(listener.calls.size(), misplaced == 2 ? 1u : 0u);
            Settle();
        }
        EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_FINISHING);
        EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
        EXPECT_EQ(puzzle->GetEmitterCount(), c.emitters);
        EXPECT_FALSE(puzzle->IsAutoSolved());
        for (const CMovePuzzleWidget::PuzzleItem& item : puzzle->GetItems()) {
            EXPECT_EQ(item.wrong_place, nullptr);
            EXPECT_EQ(item.border->GetAttachedEffects(), 1) << "the grating fades";
        }
        EXPECT_EQ(Played("level_complete"), 1);
    }
}

TEST_F(MovePuzzleTest, AutoSolveMovesEveryMisplacedTileTogetherOverALongerTime)
{
    Start(3, 1);
    puzzle->AutoSolve();
    EXPECT_TRUE(puzzle->IsAutoSolved());
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_AUTO_SOLVING);
    EXPECT_EQ(Played("swap"), 1) << "once for all";
    // No tile is home after the deal, so all three have to move.
    for (const CMovePuzzleWidget::PuzzleItem& item : puzzle->GetItems())
        EXPECT_EQ(item.picture->GetPlayingEffects(), 1);
    // 1.3 x 0.5 s.
    for (int frame = 0; frame < 12; ++frame)
        puzzle->Update(0.05f);
    EXPECT_TRUE(puzzle->IsMoving()) << "0.6 s";
    EXPECT_TRUE(listener.calls.empty());
    // This brings the total to 0.66 s, just past the 0.65 s that the move takes.
    puzzle->Update(0.06f);
    EXPECT_FALSE(puzzle->IsMoving());
    EXPECT_EQ(Pieces(), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }))
        << "reported as the finish starts";
    EXPECT_EQ(Played("chime"), 1);
    puzzle->AutoSolve();
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_FINISHING) << "a second press does nothing";
}

TEST_F(MovePuzzleTest, AutoSolveAskedWhileTilesMoveWaitsForThem)
{
    Start(3, 1);
    // In either possible deal this swap brings exactly one tile home, for example { 1, 2, 0 }
    // becomes { 2, 1, 0 }. Two tiles are left for the auto-solve.
    Press(0);
    Press(1);
    ASSERT_TRUE(puzzle->IsMoving());
    puzzle->AutoSolve();
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_AUTO_SOLVE_PENDING);
    const std::vector<int> before = Pieces();
    for (int frame = 0; frame < 40 && puzzle->GetState() == APuzzleWidget::STATE_AUTO_SOLVE_PENDING; ++frame)
        puzzle->Update(0.05f);
    EXPECT_TRUE(puzzle->IsAutoSolved());
    EXPECT_NE(Pieces(), before) << "the swap ended first";
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_AUTO_SOLVING);
    EXPECT_TRUE(puzzle->IsMoving());
    Settle();
    EXPECT_EQ(Pieces(), (std::vector<int> { 0, 1, 2 }));
}

TEST_F(MovePuzzleTest, TheSolvedPictureFadesInAfterItsDelayAndThenThePuzzleFinishes)
{
    Start(2, 1);
    // The clock is set by hand and stays at 1000 while Settle runs frames, so the finish starts at
    // 1000 and the 0.5 s delay ends at 1500.
    SetClocks(1000);
    Press(0);
    Press(1);
    Settle();
    ASSERT_EQ(puzzle->GetState(), APuzzleWidget::STATE_FINISHING);
    // The grid-line emitter of the 2 x 1 grid is let die.
    const struct {
        std::uint32_t clock;
        bool picture;
    } steps[] = { { 1000, false }, { 1499, false }, { 1500, true } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.clock);
        SetClocks(s.clock);
        // A zero step lets the puzzle react to the clock alone, without advancing anything by
        // frame time.
        puzzle->Update(0.0f);
        EXPECT_EQ(puzzle->GetState() == APuzzleWidget::STATE_FINISHING, true);
        EXPECT_EQ(static_cast<bool>(puzzle->GetItems()[0].picture->GetAttachedEffects() > 0), s.picture)
            << "the tiles fade out under the picture";
    }
    for (int frame = 0; frame < 200 && puzzle->GetState() != APuzzleWidget::STATE_FINISHED; ++frame)
        puzzle->Update(0.05f);
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_FINISHED);
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish", "finished" }));
}

TEST_F(MovePuzzleTest, InitMovesByTheDifferenceOfTheOffsets)
{
    PuzzleDesc desc;
    desc.sprite = "panel";
    desc.parts = { 2, 1 };
    desc.offset = { 10.0f, 0.0f };
    puzzle->Init(desc);
    desc.offset = { 30.0f, 5.0f };
    puzzle->Init(desc);
    // The second Init moves by 30 - 10 = 20 from 110, giving 130. Adding the whole offset again
    // would give 140.
    EXPECT_EQ(puzzle->GetLeft(), 130.0f);
    EXPECT_EQ(puzzle->GetTop(), 55.0f);
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_PLAYING);
}

} // namespace
