// The jigsaw puzzle on the real engine and the shipped pieces: the seeded
// turns of a rotation puzzle, drags and snaps, taps, auto-solve timing and an
// auto-solve with nothing left to move.
#include "quarn/core/random.h"
#include "quarn/objects/sprite.h"
#include "shop_rig.h"
#include "velmora/scenes/shop/puzzles/jigsaw_puzzle_widget.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The 320x240 picture is assembled at (100, 50); the widget covers the screen.
const char* const k_node = R"(<PlanBuildDialog><JigsawPuzzle left="0" top="0" width="1024" height="768"
    info_page="page_jigsaw" info_page_rotate="page_turn" dest_pos="100 50" match_offset="10"
    move_to_place_speed="200" selected_color="0x80FFFFFF" rotation_time="0.1">
    <SolvedEffect><ColorPicture appear_delay="0.5" appear_duration="0.4"/></SolvedEffect>
    <Sounds item_select="click" item_solved="chime" puzzle_solved="level_complete"/>
  </JigsawPuzzle></PlanBuildDialog>)";

// A piece's hot spot: the centre of its 112x112 cell.
constexpr float k_hot = 56.0f;

// Makes the widget's pointer handlers callable from the tests by naming them in a public section.
// It overrides nothing, so what runs is the widget's own code.
class JigsawPuzzle : public CJigsawPuzzleWidget {
public:
    using CJigsawPuzzleWidget::CJigsawPuzzleWidget;
    using CJigsawPuzzleWidget::DoMoveMouse;
    using CJigsawPuzzleWidget::DoPressMainButton;
    using CJigsawPuzzleWidget::DoPressOtherButton;
    using CJigsawPuzzleWidget::DoReleaseMainButton;
};

// Offsets from the picture's corner at (100, 50), not screen positions. An initial x of 300 puts
// the sprite at 100 + 300 + 56 = 456, as sprites are placed by their hot spot. A piece whose two
// positions are equal starts out placed.
struct Piece {
    float initial_x;
    float initial_y;
    float dest_x;
    float dest_y;
};

class JigsawPuzzleTest : public quarn::test::ShopEngine {
protected:
    void SetUp() override
    {
        ShopEngine::SetUp();
        node = Node(k_node, "PlanBuildDialog");
        // The puzzle is given a plain pointer to the listener, which is a member of the fixture
        // and so has to outlive it.
        puzzle = std::make_shared<JigsawPuzzle>(node.SelectFirstNode("JigsawPuzzle"), &listener);
        SetClocks(1000);
    }
    void TearDown() override
    {
        // The puzzle goes while the engine it was built on is still up.
        puzzle.reset();
        ShopEngine::TearDown();
    }

    void Start(const std::vector<Piece>& pieces, bool rotation = false, int seed = 4,
        const char* emitter = "sparkle_burst")
    {
        // Seeded right before the pieces are set up, so that their turns depend on the seed and
        // not on random numbers drawn earlier.
        quarn::core::random_seed(seed);
        PuzzleDesc desc;
        desc.type = "jigsaw";
        desc.solved_sprite = "plan_field_solved";
        // Widens the drag area beyond the picture: 400 pixels to the sides, 100 above and below.
        desc.active_area_offset = { 400.0f, 100.0f };
        desc.jigsaw_rotation = rotation;
        int n = 0;
        for (const Piece& piece : pieces) {
            // Sprites are named by column and row, four to a row: piece 5 takes the name ending in
            // "1_1".
            const std::string sprite
                = "plan_field_piece_" + std::to_string(n % 4) + "_" + std::to_string(n / 4);
            desc.jigsaw_items.push_back({ sprite, { piece.initial_x, piece.initial_y },
                { piece.dest_x, piece.dest_y }, emitter, {} });
            ++n;
        }
        puzzle->Init(desc);
        // Sounds and listener calls are counted from here on, after the set-up, so a test that
        // starts several puzzles does not carry counts from one to the next.
        _media.played.clear();
        listener.calls.clear();
    }
    const CJigsawPuzzleWidget::Item& ItemOf(int index) const
    {
        const auto& items = puzzle->GetItems();
        // Looks a piece up by its number in the description, since its place in the list changes
        // as pieces are dropped and snapped. The number must be one that was passed to Start():
        // the search result is used without a check for the end.
        return *std::find_if(items.begin(), items.end(),
            [index](const CJigsawPuzzleWidget::Item& item) { return item.index == index; });
    }
    // The piece numbers in list order, bottom to top: placed pieces come first, and the last one
    // lies above the others.
    std::vector<int> Order() const
    {
        std::vector<int> order;
        for (const CJigsawPuzzleWidget::Item& item : puzzle->GetItems())
            order.push_back(item.index);
        return order;
    }
    void PressAt(float x, float y)
    {
        // The press handler takes no position, so the mouse has to be there before the call. The
        // casts drop fractions: a press meant for 456.5 lands on 456.
        mouse.MoveTo(static_cast<int>(x), static_cast<int>(y));
        puzzle->DoPressMainButton();
    }
    void MoveTo(float x, float y)
    {
        mouse.MoveTo(static_cast<int>(x), static_cast<int>(y));
        puzzle->DoMoveMouse(mouse.GetPos(), {});
    }
    // Picks a piece up at its position and drops it with the pointer at (x, y).
    void Drag(int index, float x, float y)
    {
        // Refers to the sprite itself rather than to its entry in the list, so its position is
        // still the right one to press at wherever the piece stands in the order.
        const quarn::CSprite& sprite = *ItemOf(index).sprite;
        PressAt(sprite.GetX(), sprite.GetY());
        MoveTo(x, y);
        puzzle->DoReleaseMainButton();
    }
    void Frames(int count, float dt = 0.05f)
    {
        for (int frame = 0; frame < count; ++frame)
            puzzle->Update(dt);
    }
    int Played(const std::string& alias) const
    {
        return static_cast<int>(std::count(_media.played.begin(), _media.played.end(), alias));
    }

    quarn::CXmlNode node;
    quarn::test::PuzzleCalls listener;
    // Declared after the listener, so that it would be destroyed first even without the reset in
    // TearDown().
    std::shared_ptr<JigsawPuzzle> puzzle;
};

TEST_F(JigsawPuzzleTest, PiecesStartWhereDescribedAndOnlyFreeOnesAreTurnedBySeed)
{
    // Piece 1 starts at its own destination and is therefore placed from the beginning; the other
    // three are free.
    const std::vector<Piece> pieces { { 300, 0, 0, 0 }, { 80, 0, 80, 0 }, { 300, 100, 160, 0 },
        { 300, 200, 0, 80 } };
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        Start(pieces, true, seed);
        EXPECT_EQ(Order().front(), 1) << "the piece in place leads";
        EXPECT_TRUE(ItemOf(1).placed);
        EXPECT_EQ(ItemOf(1).sprite->GetAngle(), 0.0f);
        std::vector<float> angles;
        for (const int free : { 0, 2, 3 }) {
            const float angle = ItemOf(free).sprite->GetAngle();
            // No remainder and a value below 360 leave 0, 90, 180 and 270 as the possible turns.
            EXPECT_EQ(std::fmod(angle, 90.0f), 0.0f);
            EXPECT_LT(angle, 360.0f);
            angles.push_back(angle);
        }
        Start(pieces, true, seed);
        EXPECT_EQ(ItemOf(0).sprite->GetAngle(), angles[0]);
        // The angles were stored for pieces 0, 2 and 3 in that order, so the third entry belongs
        // to piece 3.
        EXPECT_EQ(ItemOf(3).sprite->GetAngle(), angles[2]);
    }
    EXPECT_EQ(ItemOf(0).sprite->GetX(), 100.0f + 300.0f + k_hot);
    EXPECT_EQ(ItemOf(0).dest.x, 100.0f + k_hot);
    Start(pieces, false);
    for (const CJigsawPuzzleWidget::Item& item : puzzle->GetItems())
        EXPECT_EQ(item.sprite->GetAngle(), 0.0f) << "no turns without rotation";
    EXPECT_TRUE(Played("chime") == 0 && puzzle->GetEmitterCount() == 0) << "a piece in place is silent";
    EXPECT_EQ(puzzle->GetInfoPageId(), "page_jigsaw");
    Start(pieces, true);
    EXPECT_EQ(puzzle->GetInfoPageId(), "page_turn");
}

TEST_F(JigsawPuzzleTest, ADropSnapsWithinTheToleranceOnBothAxes)
{
    // The tolerance is 10 pixels on each axis by itself, so a drop 10 off on both still snaps. In
    // the half-pixel row the sprite stands at 456.5 and is grabbed at 456; with the pointer at 156
    // + 10 = 166 the piece lies at 166.5, which is 10.5 from its place and too far.
    const struct {
        float initial_x; // a half pixel puts the pointer's grab off by a half
        float dx;
        float dy;
        bool snaps;
    } cases[] = {
        { 300, 0, 0, true },
        { 300, 10, -10, true },
        { 300, -10, 10, true },
        { 300.5f, 10, 0, false }, // 10.5 to the right
        { 300, 0, 11, false },
        { 300, 40, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initial_x << " " << c.dx << " " << c.dy);
        // The second piece is never touched. It keeps the first snap from solving the puzzle and
        // gives the order check something to compare with.
        Start({ { c.initial_x, 0, 0, 0 }, { 300, 150, 80, 0 } }, false);
        const float dest_x = 100.0f + k_hot;
        const float dest_y = 50.0f + k_hot;
        Drag(0, dest_x + c.dx, dest_y + c.dy);
        EXPECT_FALSE(puzzle->IsDragging());
        EXPECT_EQ(ItemOf(0).placed, c.snaps);
        EXPECT_EQ(Played("click"), 1);
        EXPECT_EQ(Played("chime"), c.snaps ? 1 : 0);
        if (c.snaps) {
            EXPECT_EQ(ItemOf(0).sprite->GetX(), dest_x) << "it lies at its place, gliding the rest";
            EXPECT_EQ(Order(), (std::vector<int> { 0, 1 }));
        } else {
            EXPECT_EQ(Order(), (std::vector<int> { 1, 0 })) << "the dropped piece stays on top";
        }
    }
}

TEST_F(JigsawPuzzleTest, DraggingKeepsThePieceInsideTheDragArea)
{
    Start({ { 300, 0, 0, 0 } }, false);
    const quarn::CSprite& sprite = *ItemOf(0).sprite;
    PressAt(sprite.GetX(), sprite.GetY());
    ASSERT_TRUE(puzzle->IsDragging());
    const quarn::core::rect2<float>& area = puzzle->GetActiveArea();
    EXPECT_EQ(area.left, 100.0f - 400.0f);
    EXPECT_EQ(area.bottom, 50.0f + 240.0f + 100.0f);
    // The pointer goes well past the lower edge at 50 + 240 + 100 = 390. The area bounds the
    // sprite's position, its hot spot, so the piece's drawn half may reach beyond it.
    MoveTo(1000, 700);
    EXPECT_EQ(sprite.GetX(), area.right);
    EXPECT_EQ(sprite.GetY(), area.bottom);
    puzzle->DoReleaseMainButton();
    EXPECT_FALSE(ItemOf(0).placed);
}

TEST_F(JigsawPuzzleTest, AShortStillTapTurnsThePieceAndOnlyAnUprightPieceSnaps)
{
    // The first row turns the piece and each other row changes one condition: the time held, a
    // move, or the rotation setting. The limit lies between 349 and 351 ms.
    const struct {
        std::uint32_t held_ms;
        bool moved;
        bool rotation;
        bool turns;
    } cases[] = {
        { 349, false, true, true }, { 351, false, true, false }, { 100, true, true, false },
        { 100, false, false, false }, // no rotation: an ordinary drop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held_ms << " moved " << c.moved << " rotation " << c.rotation);
        SetClocks(1000);
        Start({ { 300, 0, 0, 0 } }, c.rotation, 2);
        quarn::CSprite& sprite = *ItemOf(0).sprite;
        // The seed may have turned the piece already, so it is set upright to give the check at
        // the end a known start.
        sprite.Rotate(0.0f);
        PressAt(sprite.GetX(), sprite.GetY());
        if (c.moved)
            MoveTo(sprite.GetX() + 5, sprite.GetY());
        SetClocks(1000 + c.held_ms);
        puzzle->DoReleaseMainButton();
        EXPECT_FALSE(puzzle->IsDragging());
        // Four frames are 0.2 s, twice the rotation time of 0.1 s, so a turn is over when the
        // angle is read.
        Frames(4);
        EXPECT_EQ(sprite.GetAngle(), c.turns ? 90.0f : 0.0f);
    }

    // Turned by 90 and dropped next to its place it stays free; three more taps
    // bring it upright and, the turn over, it snaps.
    SetClocks(1000);
    Start({ { 300, 0, 0, 0 } }, true, 2);
    quarn::CSprite& sprite = *ItemOf(0).sprite;
    sprite.Rotate(90.0f);
    // 3 pixels off is inside the tolerance of 10, so the angle is all that keeps the piece from
    // snapping.
    Drag(0, 100.0f + k_hot + 3, 50.0f + k_hot);
    EXPECT_FALSE(ItemOf(0).placed);
    // The taps go from 90 to 180, 270 and 360. The clock is not moved between press and release,
    // so each one counts as held for 0 ms. The frames after a tap let its turn end before the next
    // begins.
    for (int tap = 0; tap < 3; ++tap) {
        SCOPED_TRACE(tap);
        PressAt(sprite.GetX(), sprite.GetY());
        puzzle->DoReleaseMainButton();
        Frames(4);
    }
    EXPECT_TRUE(ItemOf(0).placed);
    EXPECT_EQ(sprite.GetAngle(), 0.0f) << "360 comes back as 0";
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved" }));
    // Each press times its own tap: one long after an earlier drop still turns.
    Start({ { 300, 0, 0, 0 } }, true, 2);
    quarn::CSprite& later = *ItemOf(0).sprite;
    later.Rotate(0.0f);
    SetClocks(2000);
    // Dropped far from its place, the piece stays free and can be picked up again. The later tap
    // lasts 100 ms, but 7100 ms have passed since this drag; timed from the earlier press, it
    // would be too long to turn the piece.
    Drag(0, 400.0f, 300.0f);
    SetClocks(9000);
    PressAt(later.GetX(), later.GetY());
    SetClocks(9100);
    puzzle->DoReleaseMainButton();
    Frames(4);
    EXPECT_EQ(later.GetAngle(), 90.0f);
    // The second finger turns a held piece too.
    Start({ { 300, 0, 0, 0 } }, true, 2);
    quarn::CSprite& other = *ItemOf(0).sprite;
    other.Rotate(0.0f);
    PressAt(other.GetX(), other.GetY());
    // The main button is still down here, so the turn has to come from the second press and not
    // from a release.
    puzzle->DoPressOtherButton();
    Frames(4);
    EXPECT_EQ(other.GetAngle(), 90.0f);
}

TEST_F(JigsawPuzzleTest, TheLastSnapSolvesAndTheFinishWaitsForTheLandingEmitters)
{
    Start({ { 300, 0, 0, 0 }, { 300, 150, 80, 0 } }, false);
    // The first snap must not report anything, as one piece is still free.
    Drag(0, 100.0f + k_hot, 50.0f + k_hot);
    EXPECT_TRUE(listener.calls.empty());
    Drag(1, 180.0f + k_hot, 50.0f + k_hot);
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved" }));
    // Stops at the second call and gives up after 100 frames, 5 s, so a finish that never comes
    // fails the check below instead of hanging the test.
    for (int frame = 0; frame < 100 && listener.calls.size() < 2; ++frame)
        puzzle->Update(0.05f);
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
    EXPECT_GE(puzzle->GetEmitterCount(), 2u) << "a landing emitter a piece";
}

TEST_F(JigsawPuzzleTest, AutoSolveGlidesEveryFreePieceToArriveTogether)
{
    // 100 and 50 pixels away at 200 pixels a second: both arrive after 0.5 s; the
    // turned one is upright after 0.45 s.
    Start({ { 100, 0, 0, 0 }, { 80, 50, 80, 0 } }, true, 2, "");
    // The angles are set by hand over the seeded ones, so the time each piece needs does not
    // depend on the seed.
    ItemOf(0).sprite->Rotate(180.0f);
    ItemOf(1).sprite->Rotate(0.0f);
    puzzle->AutoSolve();
    // One chime for the whole solve, although two pieces move. Both are marked as placed at once,
    // before either has arrived.
    EXPECT_EQ(Played("chime"), 1);
    for (const CJigsawPuzzleWidget::Item& item : puzzle->GetItems())
        EXPECT_TRUE(item.placed);
    Frames(9); // 0.45 s
    EXPECT_TRUE(listener.calls.empty());
    // Reaches 0.55 s, a frame beyond the arrival at 0.5 s; "solved" and "finish" must both have
    // come in these two frames.
    Frames(2);
    EXPECT_EQ(ItemOf(0).sprite->GetAngle(), 0.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
    EXPECT_TRUE(puzzle->IsAutoSolved());
}

TEST_F(JigsawPuzzleTest, AutoSolveWithNothingLeftToMoveEndsAtOnce)
{
    const struct {
        const char* name;
        std::vector<Piece> pieces;
        bool nudge; // free pieces moved to within a pixel of their places, one turned
    } cases[] = {
        { "within a pixel", { { 300, 0, 0, 0 }, { 300, 150, 80, 0 } }, true },
        { "all placed at the start", { { 0, 0, 0, 0 } }, false },
        { "no pieces", {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.pieces, true, 2, "");
        if (c.nudge) {
            for (const CJigsawPuzzleWidget::Item& item : puzzle->GetItems()) {
                // Off by 0.5 and 0.3 the piece is about 0.58 of a pixel from its place: not
                // exactly there, yet too near for a glide.
                item.sprite->MoveTo(item.dest.x + 0.5f, item.dest.y + 0.3f);
                item.sprite->Rotate(item.index == 0 ? 90.0f : 0.0f);
            }
        }
        puzzle->AutoSolve();
        // Updates of no length: a finish that waited for any time to pass would not come here.
        puzzle->Update(0.0f);
        puzzle->Update(0.0f);
        EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
        // Checks that the pieces were put exactly in place and upright, not left within a pixel.
        // Without pieces the loop has nothing to do and the calls above are the whole check.
        for (const CJigsawPuzzleWidget::Item& item : puzzle->GetItems()) {
            EXPECT_TRUE(item.placed);
            EXPECT_EQ(item.sprite->GetX(), item.dest.x);
            EXPECT_EQ(item.sprite->GetAngle(), 0.0f);
        }
    }
}

} // namespace
