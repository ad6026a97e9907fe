// The cards puzzle on the real engine and the shipped card sprites: its seeded
// deal, the press rules, the solution and auto-solve.
#include "quarn/core/random.h"
#include "quarn/objects/sprite.h"
#include "shop_rig.h"
#include "velmora/scenes/shop/puzzles/cards_puzzle_widget.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The 320x240 plan picture stands at (100, 50); 4 x 3 cards are 80 x 80.
std::string NodeText(int max_pairs)
{
    // The pair limit is spliced into the XML as an attribute, so one layout serves the tests at
    // differing limits. The times in it matter to the frame counts below: a matched pair takes 0.2
    // s to disappear, which is ten updates of 0.02 s.
    return R"(<PlanBuildDialog><CardsPuzzle left="100" top="50" info_page="page_cards" max_simultaneous_pairs=")"
        + std::to_string(max_pairs) + R"(">
    <Sounds item_select="click" item_solved="chime" puzzle_solved="level_complete"/>
    <Sprites><UnderCard sprite="plan_card_under"/><BackCard sprite="plan_card_back"/>
      <HoverCard sprite="plan_card_hover"/></Sprites>
    <SolvedEffect><ColorPicture appear_delay="0.5" appear_duration="0.4"/></SolvedEffect>
    <CardsMatchEffect card_disappear_time="0.2"/>
  </CardsPuzzle></PlanBuildDialog>)";
}

// Makes the widget's press handler callable from the tests, which press by hand instead of sending
// input through a scene.
class CardsPuzzle : public CCardsPuzzleWidget {
public:
    using CCardsPuzzleWidget::CCardsPuzzleWidget;
    using CCardsPuzzleWidget::DoPressMainButton;
};

// Fixture that owns the layout node, the listener and the puzzle. A test calls Start to deal, then
// alternates Press with Update or Settle, and reads the outcome from the cards' states, the
// listener's calls and the log of played sounds.
class CardsPuzzleTest : public quarn::test::ShopEngine {
protected:
    void TearDown() override
    {
        // The puzzle is released while the engine is still up. Left to the fixture's destructor,
        // it would go after the engine's own teardown.
        puzzle.reset();
        ShopEngine::TearDown();
    }

    // Builds a new puzzle in place of the one held before. It has no cards to press until Start
    // has dealt them.
    void Make(int max_pairs = 2)
    {
        node = Node(NodeText(max_pairs), "PlanBuildDialog");
        puzzle = std::make_shared<CardsPuzzle>(node.SelectFirstNode("CardsPuzzle"), &listener);
    }
    void Start(int columns, int rows, int kinds, int seed = 5)
    {
        // A test that needs another pair limit must call Make before Start; otherwise the puzzle
        // gets the default of two. Once a puzzle exists, further calls deal again on the same one.
        if (!puzzle)
            Make();
        // Seeding comes right before Init, so that the deal depends on the seed and not on random
        // numbers drawn earlier.
        quarn::core::random_seed(seed);
        PuzzleDesc desc;
        desc.type = "cards";
        desc.sprite = "plan_well";
        desc.solved_sprite = "plan_well_solved";
        desc.parts = { columns, rows };
        desc.match_emitter = "sparkle_burst";
        // Kinds are numbered by their place in this list, so kind 2 shows the face
        // plan_card_face_2.
        for (int k = 0; k < kinds; ++k)
            desc.cards_items.push_back({ "plan_card_face_" + std::to_string(k), 0 });
        puzzle->Init(desc);
        // Both logs are emptied after Init, so the tests count just what follows the deal. A
        // report made during Init would be lost here.
        _media.played.clear();
        listener.calls.clear();
    }
    // The kind of each card in grid order, which is what the tests compare to tell one deal from
    // another.
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (const CCardsPuzzleWidget::CardItem& card : puzzle->GetCards())
            kinds.push_back(card.kind);
        return kinds;
    }
    // The cards of a kind, in index order.
    std::vector<int> OfKind(int kind) const
    {
        // The tests index the result directly, so they may ask only for kinds that the deal holds:
        // with six kinds on a 4 x 3 grid, kinds 0 to 5 have two entries each.
        std::vector<int> found;
        const std::vector<int> kinds = Kinds();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i] == kind)
                found.push_back(static_cast<int>(i));
        }
        return found;
    }
    // The index is not checked; it must come from the current deal, as those from OfKind do.
    CCardsPuzzleWidget::CardState State(int card) const
    {
        return puzzle->GetCards()[static_cast<std::size_t>(card)].state;
    }
    // Presses by position, not by index: the mouse goes to the card's centre and the widget itself
    // must find the card there. No time passes, so two calls in a row press both cards within one
    // frame.
    void Press(int card)
    {
        const quarn::core::point2<float> centre = puzzle->CardCentre(card);
        mouse.MoveTo(static_cast<int>(centre.x), static_cast<int>(centre.y));
        puzzle->DoPressMainButton();
    }
    // Runs frames until the puzzle says nothing moves, for 200 frames or 4 s at most, so a puzzle
    // that never rests fails a check instead of hanging the test. The closing update adds no time
    // but lets the puzzle act on what has just come to rest.
    void Settle()
    {
        for (int frame = 0; frame < 200 && puzzle->IsMoving(); ++frame)
            puzzle->Update(0.02f);
        puzzle->Update(0.0f);
    }
    // Counts the plays since Start emptied the log.
    int Played(const std::string& alias) const
    {
        return static_cast<int>(std::count(_media.played.begin(), _media.played.end(), alias));
    }

    quarn::CXmlNode node;
    quarn::test::PuzzleCalls listener;
    std::shared_ptr<CardsPuzzle> puzzle;
};

TEST_F(CardsPuzzleTest, TheDealPairsEveryCardAndASeedRepeatsIt)
{
    // The grid decides the number of pairs and the kinds are dealt to them in turn. On 4 x 3 there
    // are six pairs, so with eight kinds on offer the last two stay unused; on 2 x 2 a single kind
    // fills both pairs.
    const struct {
        int columns;
        int rows;
        int kinds;
        std::map<int, int> counts; // kind -> cards
    } cases[] = {
        { 2, 2, 1, { { 0, 4 } } },
        { 3, 2, 2, { { 0, 4 }, { 1, 2 } } }, // pairs of kinds 0, 1, 0
        { 4, 3, 6, { { 0, 2 }, { 1, 2 }, { 2, 2 }, { 3, 2 }, { 4, 2 }, { 5, 2 } } },
        { 4, 3, 8, { { 0, 2 }, { 1, 2 }, { 2, 2 }, { 3, 2 }, { 4, 2 }, { 5, 2 } } },
        { 1, 2, 3, { { 0, 2 } } },
    };
    for (const auto& c : cases) {
        for (int seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message()
                << c.columns << " x " << c.rows << " kinds " << c.kinds << " seed " << seed);
            // Twenty seeds make it unlikely that a bad deal passes by luck. The second Start below
            // repeats the seed on the same puzzle, so it also shows that nothing of the first deal
            // leaks into the next.
            Start(c.columns, c.rows, c.kinds, seed);
            const std::vector<int> kinds = Kinds();
            std::map<int, int> counts;
            for (const int kind : kinds)
                ++counts[kind];
            // Comparing whole maps also catches a kind that should not have been dealt at all.
            EXPECT_EQ(counts, c.counts);
            for (const CCardsPuzzleWidget::CardItem& card : puzzle->GetCards())
                EXPECT_EQ(card.state, CCardsPuzzleWidget::CARD_FACE_DOWN);
            Start(c.columns, c.rows, c.kinds, seed);
            EXPECT_EQ(Kinds(), kinds);
        }
    }
    // Card 5 of four columns is in column 5 % 4 = 1 and row 5 / 4 = 1. Its centre is one and a
    // half cards of 80 from the picture's corner, which gives the offset of 120 both ways.
    Start(4, 3, 6);
    EXPECT_EQ(puzzle->GetWidth(), 320.0f) << "the picture's size";
    const quarn::core::point2<float> centre = puzzle->CardCentre(5); // column 1, row 1
    EXPECT_EQ(centre.x, 100.0f + 120.0f);
    EXPECT_EQ(centre.y, 50.0f + 120.0f);
}

TEST_F(CardsPuzzleTest, PressesTurnCardsTwoAtATimeAndAMismatchTurnsBackWhenBothAreUp)
{
    // One script, not separate cases: each row starts from the state the row before it left, and
    // the clicks add up over the rows. Rows must therefore not be reordered or dropped alone.
    const struct Step {
        const char* press; // "a0" first card of kind 0, "a1" its partner, "b0"... ; "off" outside
        bool settle; // frames until nothing turns, after the press
        std::size_t selected; // afterwards
        int clicks; // select sounds so far
    } steps[] = {
        { "off", false, 0, 0 }, // outside the grid
        { "a0", false, 1, 1 }, { "a0", false, 1, 1 }, // turning: nothing
        { "b0", true, 0, 3 }, // a mismatch: both turn back once up (a third click)
        { "a0", true, 1, 4 }, { "a0", true, 0, 5 }, // up and waiting alone: pressed again it turns down
        { "a0", true, 1, 6 }, { "a1", true, 0, 7 }, // a match vanishes
        { "a1", false, 0, 7 }, // a vanished card takes nothing
    };
    // The limit of one pair has to be set before Start, which would otherwise build a puzzle that
    // allows two.
    Make(1);
    Start(4, 3, 6);
    int chimes = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press);
        const std::string press = s.press;
        if (press == "off") {
            // Ten pixels left of and above the picture's corner at (100, 50), so no card lies
            // under the mouse.
            mouse.MoveTo(90, 40);
            puzzle->DoPressMainButton();
        } else {
            // The letter picks the kind and the digit the card within it: "b0" becomes kind 1,
            // index 0, and "a1" becomes kind 0, index 1.
            Press(OfKind(press[0] - 'a')[static_cast<std::size_t>(press[1] - '0')]);
        }
        // Rows that do not settle are checked in the same frame as their press, which is how the
        // second "a0" meets a card that is still turning.
        if (s.settle)
            Settle();
        EXPECT_EQ(puzzle->GetSelected().size(), s.selected);
        EXPECT_EQ(Played("click"), s.clicks);
        // Overwritten on each row, so after the loop it holds the total: one chime, for the one
        // match in the script.
        chimes = Played("chime");
    }
    EXPECT_EQ(chimes, 1);
    // Settle has returned with the pair still vanishing, so a vanishing card does not count as
    // moving. Code that needs the cards gone has to run further frames, as the next loop does.
    for (const int card : OfKind(0))
        EXPECT_EQ(State(card), CCardsPuzzleWidget::CARD_VANISHING);
    // Twenty updates make 0.4 s, twice the disappear time of the layout.
    for (int frame = 0; frame < 20; ++frame)
        puzzle->Update(0.02f);
    for (const int card : OfKind(0))
        EXPECT_EQ(State(card), CCardsPuzzleWidget::CARD_GONE) << "after the disappear time";
    // One pair of six is gone, so the puzzle must not have reported anything yet.
    EXPECT_TRUE(listener.calls.empty());
}

// Both faces of a mismatched pair show together for the hold before they turn
// back, so that a player can learn the second card too.
TEST_F(CardsPuzzleTest, AMismatchedPairShowsBothFacesForTheHoldBeforeTurningBack)
{
    // With room for one pair, the two presses below fill it; both come before any update, so the
    // two cards turn up side by side.
    Make(1);
    Start(4, 3, 6);
    const int first = OfKind(0)[0];
    const int second = OfKind(1)[0];
    Press(first);
    Press(second);
    constexpr float dt = 1.0f / 30.0f;
    int frames = 0;
    // Waits until both cards are face up. The count of frames ends the wait if one of them never
    // gets there, and the assertion after it then stops the test.
    while ((State(first) != CCardsPuzzleWidget::CARD_FACE_UP
               || State(second) != CCardsPuzzleWidget::CARD_FACE_UP)
        && frames++ < 100)
        puzzle->Update(dt);
    ASSERT_EQ(State(second), CCardsPuzzleWidget::CARD_FACE_UP) << "the second card turned up";
    // Adds up the time during which both faces are seen. The loop ends as soon as either card
    // leaves that state, or after 5 s if neither does.
    float shown = 0.0f;
    while (State(first) == CCardsPuzzleWidget::CARD_FACE_UP
        && State(second) == CCardsPuzzleWidget::CARD_FACE_UP && shown < 5.0f) {
        puzzle->Update(dt);
        shown += dt;
    }
    // Time is sampled in whole frames, so the sum may exceed the hold by the frame in which it ran
    // out; the upper bound leaves two frames for this and for rounding.
    EXPECT_GE(shown, CCardsPuzzleWidget::k_mismatch_hold);
    EXPECT_LT(shown, CCardsPuzzleWidget::k_mismatch_hold + 2 * dt);
    // The loop stopped at the first change of either card, so finding both on their way down shows
    // that they left in the same update.
    EXPECT_EQ(State(first), CCardsPuzzleWidget::CARD_TURNING_DOWN);
    EXPECT_EQ(State(second), CCardsPuzzleWidget::CARD_TURNING_DOWN);
    Settle();
    EXPECT_EQ(State(second), CCardsPuzzleWidget::CARD_FACE_DOWN);
    EXPECT_TRUE(puzzle->GetSelected().empty());
}

TEST_F(CardsPuzzleTest, AThirdCardWaitsForTheMismatchOnlyWhenOnePairMayBeOpen)
{
    // A limit of 0 behaves as 1: the third press is refused while the mismatch is open. A limit of
    // 2 leaves room for it, giving three selected cards.
    const struct {
        int max_pairs;
        std::size_t after_third; // selected after a mismatched pair and a third press
    } cases[] = { { 0, 2 }, { 1, 2 }, { 2, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max_pairs);
        // The limit comes from the node given to the constructor, so each case needs a new puzzle;
        // Start alone would keep the old limit.
        Make(c.max_pairs);
        Start(4, 3, 6);
        Press(OfKind(0)[0]);
        Press(OfKind(1)[0]);
        // No update has run since the first two presses, so the mismatch is certainly still open
        // when this one comes.
        Press(OfKind(2)[0]);
        EXPECT_EQ(puzzle->GetSelected().size(), c.after_third);
        Settle();
        // Whether or not the third card was taken, the mismatched pair must find its own way back
        // down.
        EXPECT_EQ(State(OfKind(0)[0]), CCardsPuzzleWidget::CARD_FACE_DOWN);
        EXPECT_EQ(State(OfKind(1)[0]), CCardsPuzzleWidget::CARD_FACE_DOWN);
    }
}

TEST_F(CardsPuzzleTest, TheLastPairReportsAtItsPressAndTheFinishFollowsWhenItVanished)
{
    // Six cards give three pairs. Two of them are cleared first, so that the last one can be
    // watched alone.
    Start(3, 2, 2);
    // Kinds dealt 0, 1, 0: the four cards of kind 0 pair in any order.
    const std::vector<int> zeros = OfKind(0);
    const std::vector<int> ones = OfKind(1);
    for (const std::vector<int>& pair :
        { std::vector<int> { zeros[0], zeros[1] }, std::vector<int> { zeros[2], zeros[3] } }) {
        Press(pair[0]);
        Press(pair[1]);
        Settle();
    }
    // Two pairs of three are matched here, which must not count as solved.
    EXPECT_TRUE(listener.calls.empty());
    Press(ones[0]);
    Press(ones[1]);
    // No update has run since the last press, so this report cannot depend on the cards having
    // turned up.
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved" })) << "at the press";
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_SOLVED);
    Settle();
    // Nine updates are 0.18 s, just short of the 0.2 s the pair needs to disappear. The five after
    // them bring the total to 0.28 s, past its end, and the finish must fall in between.
    for (int frame = 0; frame < 9; ++frame)
        puzzle->Update(0.02f);
    EXPECT_EQ(listener.calls.size(), 1u) << "the last pair still vanishes";
    for (int frame = 0; frame < 5; ++frame)
        puzzle->Update(0.02f);
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
    EXPECT_EQ(Played("chime"), 3);
    EXPECT_FALSE(puzzle->IsAutoSolved());
}

TEST_F(CardsPuzzleTest, AutoSolveWaitsForTurningCardsThenTurnsUpAndClearsEveryOther)
{
    Start(4, 3, 6);
    // Leaves two cards turning, so that auto-solve has something to wait for and cannot begin at
    // once.
    Press(OfKind(0)[0]);
    Press(OfKind(1)[0]); // a mismatch under way
    puzzle->AutoSolve();
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_AUTO_SOLVE_PENDING);
    int frames = 0;
    // Runs frames up to the change of state, 2 s at most, to catch the moment when auto-solve
    // takes over.
    while (puzzle->GetState() == APuzzleWidget::STATE_AUTO_SOLVE_PENDING && frames < 100) {
        puzzle->Update(0.02f);
        ++frames;
    }
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_AUTO_SOLVING);
    EXPECT_EQ(puzzle->GetSelected().size(), 12u) << "every card, the turned-back pair again too";
    Press(OfKind(2)[0]);
    EXPECT_EQ(puzzle->GetSelected().size(), 12u) << "nothing for the player meanwhile";
    // Stops at the second report or after 2 s; the exact comparison below fails if the finish did
    // not come by then.
    for (int frame = 0; frame < 100 && listener.calls.size() < 2; ++frame)
        puzzle->Update(0.02f);
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
    EXPECT_TRUE(puzzle->IsAutoSolved());
    for (const CCardsPuzzleWidget::CardItem& card : puzzle->GetCards())
        EXPECT_EQ(card.state, CCardsPuzzleWidget::CARD_GONE);
}

TEST_F(CardsPuzzleTest, AnEmptyGridFinishesInItsFirstUpdate)
{
    // No columns means no cards. Start has emptied the listener after Init, so the two reports
    // expected below must come from the update, even one that passes no time.
    Start(0, 3, 2);
    EXPECT_TRUE(puzzle->GetCards().empty());
    puzzle->Update(0.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
}

} // namespace
