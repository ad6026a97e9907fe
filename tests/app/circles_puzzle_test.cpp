// The circles puzzle on the real engine and the shipped rings: its seeded
// start angles, presses by ring position, the solution and auto-solve timing.
#include "quarn/core/random.h"
#include "quarn/objects/sprite.h"
#include "shop_rig.h"
#include "velmora/scenes/shop/puzzles/circles_puzzle_widget.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The rings (240, 160 and 80 pixels across) turn about the centre of the
// 320x240 solved picture at (100, 50): (260, 170).
const char* const k_node = R"(<PlanBuildDialog><CirclesPuzzle left="100" top="50" info_page="page_circles"
    rotate_time="0.3"><Sounds item_select="click" puzzle_solved="level_complete"/>
    <SolvedEffect><ColorPicture appear_delay="0.5" appear_duration="0.4"/></SolvedEffect>
  </CirclesPuzzle></PlanBuildDialog>)";

// Makes the press handler callable from the tests, which place the mouse and press without a
// scene.
class CirclesPuzzle : public CCirclesPuzzleWidget {
public:
    using CCirclesPuzzleWidget::CCirclesPuzzleWidget;
    using CCirclesPuzzleWidget::DoPressMainButton;
};

// Fixture with a puzzle built once per test in SetUp; Start gives it rings and may be called again
// to deal anew. Tests then press rings and run time on, and compare the items' angles, the
// sprites' angles, the sounds and the listener's calls.
class CirclesPuzzleTest : public quarn::test::ShopEngine {
protected:
    void SetUp() override
    {
        ShopEngine::SetUp();
        node = Node(k_node, "PlanBuildDialog");
        puzzle = std::make_shared<CirclesPuzzle>(node.SelectFirstNode("CirclesPuzzle"), &listener);
    }
    void TearDown() override
    {
        // Released before the engine goes down, since the fixture's members would otherwise
        // outlive it.
        puzzle.reset();
        ShopEngine::TearDown();
    }

    // The length of the fixed list sets the number of rings, so an empty list makes a puzzle
    // without any. The angle is the step of one press and also the grid on which the start angles
    // lie.
    void Start(float min_angle, std::vector<bool> fixed = { false, false, false }, int seed = 3)
    {
        // Seeded right before Init, so the start angles follow from the seed alone.
        quarn::core::random_seed(seed);
        PuzzleDesc desc;
        desc.type = "circles";
        desc.solved_sprite = "plan_woodshed_solved";
        desc.min_angle = min_angle;
        for (std::size_t k = 0; k < fixed.size(); ++k)
            desc.circles_items.push_back({ "plan_woodshed_ring_" + std::to_string(k), "", {}, fixed[k] });
        puzzle->Init(desc);
        // Emptied after Init, so the tests see just the sounds and reports that come later.
        _media.played.clear();
        listener.calls.clear();
    }
    std::vector<float> Angles() const
    {
        std::vector<float> angles;
        for (const CCirclesPuzzleWidget::Item& item : puzzle->GetItems())
            angles.push_back(item.angle);
        return angles;
    }
    // A press on ring k, between its inner and outer edge, right of the centre.
    void PressRing(int ring)
    {
        // The rings' outer radii are 120, 80 and 40. Offsets of 100, 60 and 20 from the centre at
        // x = 260 fall halfway across each band, so a press cannot be taken for a neighbouring
        // ring.
        static const int k_x[] = { 260 + 100, 260 + 60, 260 + 20 };
        mouse.MoveTo(k_x[ring], 170);
        puzzle->DoPressMainButton();
    }
    void Settle()
    {
        // At most 400 frames of 0.05 s, or 20 s, so a ring that never rests ends in a failed check
        // and not in an endless loop. The last update passes no time but lets the puzzle react to
        // the rest.
        for (int frame = 0; frame < 400 && puzzle->IsMoving(); ++frame)
            puzzle->Update(0.05f);
        puzzle->Update(0.0f);
    }
    int Played(const std::string& alias) const
    {
        return static_cast<int>(std::count(_media.played.begin(), _media.played.end(), alias));
    }

    quarn::CXmlNode node;
    quarn::test::PuzzleCalls listener;
    std::shared_ptr<CirclesPuzzle> puzzle;
};

TEST_F(CirclesPuzzleTest, EveryFreeRingStartsAtAStepOtherThanZeroAndASeedRepeatsIt)
{
    // All of these divide 360 evenly and are held exactly as floats, 22.5 included, so the tests
    // may compare angles and quotients without a tolerance.
    const float steps[] = { 30.0f, 45.0f, 90.0f, 120.0f, 180.0f, 22.5f };
    for (const float step : steps) {
        for (int seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE(testing::Message() << step << " seed " << seed);
            Start(step, { false, true, false }, seed);
            const std::vector<float> angles = Angles();
            for (std::size_t k = 0; k < angles.size(); ++k) {
                // The middle ring is fixed: it must stand at 0 and be locked from the start, while
                // its neighbours are free.
                if (k == 1) {
                    EXPECT_EQ(angles[k], 0.0f) << "fixed";
                    EXPECT_TRUE(puzzle->GetItems()[k].locked);
                    continue;
                }
                EXPECT_GT(angles[k], 0.0f);
                EXPECT_LT(angles[k], 360.0f);
                // A whole quotient proves that the ring starts on a step, from where presses can
                // bring it to exactly 0. For a step of 90 the allowed starts are 90, 180 and 270.
                const float turns = angles[k] / step;
                EXPECT_EQ(turns, static_cast<float>(static_cast<int>(turns)));
                EXPECT_EQ(puzzle->GetItems()[k].sprite->GetAngle(), angles[k]);
            }
            Start(step, { false, true, false }, seed);
            EXPECT_EQ(Angles(), angles);
        }
    }
    EXPECT_EQ(puzzle->GetWidth(), 320.0f) << "the solved picture's size";
}

TEST_F(CirclesPuzzleTest, EvenRingsTurnBackOddRingsForwardOneStepAPress)
{
    Start(30.0f);
    const std::vector<float> start = Angles();
    const struct {
        // The signs follow the ring's position in the list: 0 and 2 turn back by a step, 1 turns
        // forward.
        int ring;
        float turn;
    } cases[] = { { 0, -30.0f }, { 1, 30.0f }, { 2, -30.0f } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ring);
        const float before = Angles()[static_cast<std::size_t>(c.ring)];
        PressRing(c.ring);
        PressRing(c.ring); // still turning: ignored
        Settle();
        // The item's angle is kept from 0 up to but not including 360, while the sprite keeps the
        // unwrapped value. Ring 1 starting at 330 would end with an item angle of 0 and a sprite
        // angle of 360.
        float expected = before + c.turn;
        if (expected >= 360.0f)
            expected -= 360.0f;
        if (expected < 0.0f)
            expected += 360.0f;
        EXPECT_EQ(Angles()[static_cast<std::size_t>(c.ring)], expected);
        EXPECT_FLOAT_EQ(
            puzzle->GetItems()[static_cast<std::size_t>(c.ring)].sprite->GetAngle(), before + c.turn)
            << "the sprite rests where the turn ended";
    }
    // Six presses but three clicks, because a press on a turning ring is silent as well as without
    // effect.
    EXPECT_EQ(Played("click"), 3);
    EXPECT_NE(Angles(), start);
    // This point is 155 left of and 115 above the centre, about 193 away, well beyond the largest
    // radius of 120.
    mouse.MoveTo(105, 55); // a corner of the picture, outside every ring
    puzzle->DoPressMainButton();
    EXPECT_FALSE(puzzle->IsMoving());
}

TEST_F(CirclesPuzzleTest, TheLastRingComingToRestSolvesAndFinishesAtOnce)
{
    Start(90.0f);
    // Each ring is pressed until it rests at 0: 360 / 90 - 1 steps at most.
    for (int ring = 0; ring < 3; ++ring) {
        // Comparing with exactly 0 is sound because the angles are whole steps of 90. The even
        // ring at 270 needs three turns back, the odd one at 90 needs three forward; the limit of
        // four keeps a faulty turn from looping on.
        for (int press = 0; press < 4 && Angles()[static_cast<std::size_t>(ring)] != 0.0f; ++press) {
            // Checked before every press, so a report that came before the last ring was home
            // would be caught.
            EXPECT_TRUE(listener.calls.empty());
            PressRing(ring);
            Settle();
        }
    }
    EXPECT_EQ(Angles(), (std::vector<float> { 0.0f, 0.0f, 0.0f }));
    // Both reports have come by the end of the last Settle; unlike the cards puzzle, nothing has
    // to vanish between them.
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
    EXPECT_TRUE(puzzle->IsPuzzleSolved());
    const int clicks = Played("click");
    PressRing(0);
    EXPECT_EQ(Played("click"), clicks) << "locked once solved";
}

TEST_F(CirclesPuzzleTest, AutoSolveTurnsEveryRingHomeTogetherOverTheLongestTurn)
{
    // The fixed ring at odd position 1 rests at 0 and so turns a whole circle:
    // twelve steps of 0.3 s, the longest turn of the three.
    Start(30.0f, { false, true, false });
    // A whole circle is 360 / 30 = 12 steps, so the longest turn takes 3.6 s.
    const float time = 0.3f * 12.0f;
    puzzle->AutoSolve();
    // One click for the whole solution, not one for each ring.
    EXPECT_EQ(Played("click"), 1);
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_AUTO_SOLVING);
    // Stops about one update short of 3.6 s, when the longest turn must still be under way. The
    // update of 0.2 s after it then carries the rings past the end.
    for (float t = 0.0f; t + 0.1f < time; t += 0.1f)
        puzzle->Update(0.1f);
    EXPECT_TRUE(puzzle->IsMoving());
    EXPECT_TRUE(listener.calls.empty());
    puzzle->Update(0.2f);
    EXPECT_FALSE(puzzle->IsMoving());
    EXPECT_EQ(Angles(), (std::vector<float> { 0.0f, 0.0f, 0.0f }));
    // The item's angle is already back to 0 here, so the sprite's unwrapped angle is what shows
    // that the ring turned at all.
    EXPECT_FLOAT_EQ(puzzle->GetItems()[1].sprite->GetAngle(), 360.0f)
        << "the fixed odd ring turned a full circle";
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
    EXPECT_TRUE(puzzle->IsAutoSolved());
}

TEST_F(CirclesPuzzleTest, NoRingsIsSolvedInTheFirstUpdate)
{
    // Start empties the listener after Init, so the reports must come from the update that
    // follows.
    Start(30.0f, {});
    puzzle->Update(0.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
}

} // namespace
