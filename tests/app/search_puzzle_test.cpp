// The search puzzle on the real engine and the shipped items: its seeded
// scatters, the touch rules, stages, auto-solve and the layouts it refuses.
#include "quarn/core/random.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"
#include "shop_rig.h"
#include "velmora/scenes/shop/puzzles/search_puzzle_widget.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The 320x240 picture stands at (100, 50); items are 48x48 about their centres.
std::string NodeText(const std::string& layouts)
{
    // The durations are in seconds, and the waits in the tests are built on them: Wait(400) spans
    // item_matching_duration, and Wait(299) stops one millisecond short of item_appear_delay. Each
    // sound has its own alias, so Played can count every event apart from the others.
    return R"(<PlanBuildDialog><SearchPuzzle left="100" top="50" info_page="page_search">
    <Sounds item_select="click" item_solved="chime" puzzle_solved="level_complete"
      layout_disappearing="swap" item_mismatch="lose_life"/>
    <Settings item_appear_delay="0.3" item_appear_duration="0.2" item_matching_duration="0.4"
      item_disappear_duration="0.2"/>
    <SolvedEffect><ColorPicture appear_delay="0.5" appear_duration="0.4"/></SolvedEffect>
    <Layouts>)"
        + layouts + "</Layouts></SearchPuzzle></PlanBuildDialog>";
}

// Fifteen places on a 5 x 3 grid, and a second layout of its middle row.
const char* const k_layouts = R"(
    <Layout pos_deviation="6 6" min_pair_x_diff="60" min_pair_distance="100">
      <Place pos="40 40"/><Place pos="100 40"/><Place pos="160 40"/><Place pos="220 40"/><Place pos="280 40"/>
      <Place pos="40 120"/><Place pos="100 120"/><Place pos="160 120"/><Place pos="220 120"/><Place pos="280 120"/>
      <Place pos="40 200"/><Place pos="100 200"/><Place pos="160 200"/><Place pos="220 200"/><Place pos="280 200"/>
    </Layout>
    <Layout><Place pos="40 120"/><Place pos="100 120"/><Place pos="160 120"/><Place pos="220 120"/><Place pos="280 120"/>
    </Layout>)";

// Makes the press handler public, so that Touch can call it directly on the widget.
class SearchPuzzle : public CSearchPuzzleWidget {
public:
    using CSearchPuzzleWidget::CSearchPuzzleWidget;
    using CSearchPuzzleWidget::DoPressMainButton;
};

// Make builds the widget, Start seeds and opens it, and Touch and Wait then drive it. No real time
// passes: the clock moves only when a test calls Wait.
class SearchPuzzleTest : public quarn::test::ShopEngine {
protected:
    void SetUp() override
    {
        ShopEngine::SetUp();
        // The same value as now starts with, so the first Wait moves the clock on by exactly its
        // own length.
        SetClocks(1000);
    }
    void TearDown() override
    {
        // The fixture's members outlive TearDown, so the puzzle and its sprites have to be
        // released here while the engine still stands.
        puzzle.reset();
        ShopEngine::TearDown();
    }

    void Make(const std::string& layouts = k_layouts)
    {
        node = Node(NodeText(layouts), "PlanBuildDialog");
        // Replaces any earlier puzzle. The widget gets a plain pointer to the listener, which is
        // declared before the puzzle and so is destroyed after it.
        puzzle = std::make_shared<SearchPuzzle>(node.SelectFirstNode("SearchPuzzle"), &listener);
    }
    void Start(int stages, int seed = 6, int items = 12)
    {
        // A puzzle from Make or an earlier Start is used again, so a test with its own layouts
        // calls Make first.
        if (!puzzle)
            Make();
        // Seeded after the widget is built and before Init, so that a new widget and a reused one
        // start from the same point of the random sequence.
        quarn::core::random_seed(seed);
        PuzzleDesc desc;
        desc.type = "search";
        desc.sprite = "plan_mill";
        desc.solved_sprite = "plan_mill_solved";
        desc.search_stages = stages;
        for (int k = 0; k < items; ++k)
            desc.search_items.push_back({ "search_item_" + std::to_string(k), {} });
        desc.search_disappears.push_back({ "sparkle_burst", {} });
        puzzle->Init(desc);
        puzzle->Update(0.0f); // open: waiting for touches
        // Drops whatever the opening recorded; counts in the tests begin with the first touch.
        _media.played.clear();
        listener.calls.clear();
    }
    // The texture rectangle's left names an item's kind.
    std::vector<float> Kinds() const
    {
        std::vector<float> kinds;
        // Entry i is the kind of scatter item i, so the first two entries belong to the pair.
        for (const CSearchPuzzleWidget::Item& item : puzzle->GetScatter())
            kinds.push_back(item.sprite->GetTexRect().left);
        return kinds;
    }
    void Touch(int item)
    {
        const quarn::CSprite& sprite = *puzzle->GetScatter()[static_cast<std::size_t>(item)].sprite;
        // The cast drops less than a pixel, which still lands well inside a 48x48 item. The index
        // is not checked, so callers make sure the scatter is large enough.
        mouse.MoveTo(static_cast<int>(sprite.GetX()), static_cast<int>(sprite.GetY()));
        puzzle->DoPressMainButton();
    }
    // Moves the clock by ms and updates once by as much.
    void Wait(std::uint32_t ms)
    {
        // Clock and frame time must agree: 400 gives a clock 400 ms later and an update of 0.4
        // seconds, in one long frame.
        now += ms;
        SetClocks(now);
        puzzle->Update(static_cast<float>(ms) / 1000.0f);
    }
    // Lets a fading scatter and the next one finish.
    void Settle()
    {
        // At most 60 frames of 50 ms, three seconds in all, so a puzzle that gets stuck ends in a
        // failed check and not in an endless loop. It returns at once if the puzzle already waits
        // or is done.
        for (int frame = 0; frame < 60 && puzzle->GetSearchState() != CSearchPuzzleWidget::SEARCH_WAIT
             && puzzle->GetSearchState() != CSearchPuzzleWidget::SEARCH_DONE;
             ++frame)
            Wait(50);
    }
    int Played(const std::string& alias) const
    {
        return static_cast<int>(std::count(_media.played.begin(), _media.played.end(), alias));
    }

    std::uint32_t now = 1000;
    quarn::CXmlNode node;
    quarn::test::PuzzleCalls listener;
    std::shared_ptr<SearchPuzzle> puzzle;
};

TEST_F(SearchPuzzleTest, EveryScatterHoldsOnePairAndSeparateItemsInsideThePicture)
{
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Start(1, seed);
        const std::vector<float> kinds = Kinds();
        ASSERT_GE(kinds.size(), 2u);
        EXPECT_EQ(kinds[0], kinds[1]) << "the pair leads";
        // Leaving out the first item leaves one of the pair, so all the rest must differ: kinds A
        // A B C give the set A B C, three for four items.
        const std::set<float> others(kinds.begin() + 1, kinds.end());
        EXPECT_EQ(others.size(), kinds.size() - 1) << "every other item once";
        std::vector<quarn::core::rect2<float>> bounds;
        for (const CSearchPuzzleWidget::Item& item : puzzle->GetScatter()) {
            const quarn::core::rect2<float> b = item.sprite->GetBounds();
            EXPECT_GE(b.left, 100.0f);
            EXPECT_GE(b.top, 50.0f);
            // The picture's right edge is 100 + 320 and its bottom edge 50 + 240.
            EXPECT_LE(b.right, 420.0f);
            EXPECT_LE(b.bottom, 290.0f);
            // Compares each item with those before it, which covers every couple once. The
            // comparisons are strict, so items whose edges touch fail too.
            for (const quarn::core::rect2<float>& other : bounds)
                EXPECT_TRUE(b.left > other.right || b.right < other.left || b.top > other.bottom
                    || b.bottom < other.top);
            bounds.push_back(b);
        }
        std::vector<float> xs;
        for (const CSearchPuzzleWidget::Item& item : puzzle->GetScatter())
            xs.push_back(item.sprite->GetX());
        // The same seed again on the same widget must repeat both the kinds and the exact
        // positions.
        Start(1, seed);
        EXPECT_EQ(Kinds(), kinds);
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_EQ(puzzle->GetScatter()[i].sprite->GetX(), xs[i]);
    }
}

TEST_F(SearchPuzzleTest, TouchesSelectTakeBackAndJudgeAfterTheMatchingPause)
{
    // Clicks and mismatches are running totals since Start, not counts for the one step. The rows
    // depend on each other: the third touch of item 2 selects it again, which is why item 3 then
    // makes a second choice and starts the matching.
    const struct Step {
        int touch; // scatter index; -1 waits out the matching pause
        CSearchPuzzleWidget::SearchState state;
        int clicks;
        int mismatches;
    } steps[] = {
        { 2, CSearchPuzzleWidget::SEARCH_WAIT, 1, 0 },
        { 2, CSearchPuzzleWidget::SEARCH_WAIT, 1, 0 }, // the same item takes the touch back
        { 2, CSearchPuzzleWidget::SEARCH_WAIT, 2, 0 },
        { 3, CSearchPuzzleWidget::SEARCH_MATCHING, 3, 0 },
        { 4, CSearchPuzzleWidget::SEARCH_MATCHING, 3, 0 }, // nothing while judging
        { -1, CSearchPuzzleWidget::SEARCH_WAIT, 3, 1 }, // two strangers: a mismatch
        { 1, CSearchPuzzleWidget::SEARCH_WAIT, 4, 1 },
        { 0, CSearchPuzzleWidget::SEARCH_MATCHING, 5, 1 }, // the pair in either order
        { -1, CSearchPuzzleWidget::SEARCH_NEXT_STAGE, 5, 1 },
    };
    // Two stages, so that the first match leads to the next stage and not to the solved state.
    Start(2);
    ASSERT_GE(puzzle->GetScatter().size(), 5u);
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "touch " << s.touch);
        if (s.touch < 0)
            Wait(400);
        else
            Touch(s.touch);
        EXPECT_EQ(puzzle->GetSearchState(), s.state);
        EXPECT_EQ(Played("click"), s.clicks);
        EXPECT_EQ(Played("lose_life"), s.mismatches);
    }
    EXPECT_EQ(Played("chime"), 1);
    EXPECT_EQ(Played("swap"), 1) << "the scatter clears";
    EXPECT_EQ(puzzle->GetStage(), 1u);
}

TEST_F(SearchPuzzleTest, EachStageNeedsANewPairAndTheLastSolvesOnceItsScatterVanished)
{
    for (const int stages : { 1, 3 }) {
        SCOPED_TRACE(stages);
        // Forces a new widget for each number of stages, since Start would otherwise reuse the
        // last one.
        puzzle.reset();
        Start(stages);
        std::set<float> pairs;
        for (int stage = 0; stage < stages; ++stage) {
            ASSERT_EQ(puzzle->GetSearchState(), CSearchPuzzleWidget::SEARCH_WAIT);
            pairs.insert(Kinds()[0]);
            Touch(0);
            Touch(1);
            // Checked at every stage, so it also shows that the match of an earlier stage told the
            // listener nothing.
            EXPECT_TRUE(listener.calls.empty());
            Wait(400);
            if (stage + 1 < stages) {
                EXPECT_EQ(puzzle->GetSearchState(), CSearchPuzzleWidget::SEARCH_NEXT_STAGE);
                Wait(299);
                EXPECT_EQ(puzzle->GetSearchState(), CSearchPuzzleWidget::SEARCH_NEXT_STAGE);
                Settle();
            }
        }
        EXPECT_EQ(pairs.size(), static_cast<std::size_t>(stages)) << "a new pair each stage";
        // The solved call comes with the last match, while finish waits until the scatter has
        // vanished.
        EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved" }));
        EXPECT_EQ(puzzle->GetSearchState(), CSearchPuzzleWidget::SEARCH_SOLVED);
        Settle();
        EXPECT_EQ(puzzle->GetSearchState(), CSearchPuzzleWidget::SEARCH_DONE);
        EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
    }
}

TEST_F(SearchPuzzleTest, AutoSolveWaitsForTheVerdictThenPicksTheLastPair)
{
    // With three stages the first is not the last by count, so only the auto-solve can end the
    // puzzle at this pair.
    Start(3);
    Touch(2);
    Touch(3);
    puzzle->AutoSolve();
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_AUTO_SOLVE_PENDING);
    Wait(400); // the mismatch: back to waiting, and the auto-solve selects the pair
    EXPECT_EQ(puzzle->GetState(), APuzzleWidget::STATE_AUTO_SOLVING);
    EXPECT_EQ(puzzle->GetSearchState(), CSearchPuzzleWidget::SEARCH_MATCHING);
    Wait(400);
    EXPECT_EQ(puzzle->GetSearchState(), CSearchPuzzleWidget::SEARCH_SOLVED) << "the current pair is the last";
    Settle();
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
    EXPECT_TRUE(puzzle->IsAutoSolved());
}

TEST_F(SearchPuzzleTest, ALayoutOfFewerThanTwoPlacesIsRefusedWithALoggedError)
{
    const struct {
        const char* layouts;
        std::size_t kept;
        unsigned errors;
    } cases[] = {
        { k_layouts, 2, 0 },
        { R"(<Layout><Place pos="40 40"/></Layout><Layout/>)", 0, 2 },
        { R"(<Layout><Place pos="40 40"/></Layout><Layout><Place pos="40 40"/><Place pos="200 40"/></Layout>)",
            1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layouts);
        // The log's counts keep growing over the cases, so each case compares against its own
        // starting value.
        const unsigned before = quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2);
        Make(c.layouts);
        EXPECT_EQ(puzzle->GetLayouts().size(), c.kept);
        EXPECT_EQ(quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2) - before, c.errors);
        // Without a layout there is nothing to touch; the skip button still ends it.
        Start(2);
        EXPECT_EQ(puzzle->GetScatter().empty(), c.kept == 0);
        puzzle->AutoSolve();
        Settle();
        // Gives a slow ending another three seconds, and does nothing once the puzzle is done.
        Settle();
        EXPECT_EQ(listener.calls, (std::vector<std::string> { "solved", "finish" }));
    }
}

} // namespace
