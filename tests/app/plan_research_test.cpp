// Every shipped plan researched as a person would, in the shop of the real
// game: the research button opens the plan's puzzle, which is solved by clicks
// and drags alone, within the clicks a person could make, and the dialog's
// done button researches the plan and pays its score.
#include "puzzle_clicker.h"
#include "quarn/core/random.h"
#include "quarn/gui/widget.h"
#include "shop_run.h"
#include "velmora/model/depots/puzzle_desc.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using quarn::test::PuzzleClicker;
using quarn::test::ShopRun;

constexpr std::uint32_t k_epoch_count = 7;

// The most clicks a person with a good memory needs: a swap brings a tile
// home, a card is turned at most twice, a ring turns the short way round at
// worst once a step, a piece takes three taps and a drag, a stage takes a pair.
int ClickBound(const PuzzleDesc& desc)
{
    if (desc.IsMove())
        return 2 * (desc.parts.width * desc.parts.height - 1);
    if (desc.type == PuzzleDesc::k_cards)
        return 2 * desc.parts.width * desc.parts.height;
    if (desc.type == PuzzleDesc::k_circles)
        return static_cast<int>(desc.circles_items.size()) * static_cast<int>(360.0f / desc.min_angle - 1.0f);
    if (desc.type == PuzzleDesc::k_jigsaw)
        return static_cast<int>(desc.jigsaw_items.size()) * (desc.jigsaw_rotation ? 4 : 1);
    return 2 * desc.search_stages;
}

class PlanResearch : public ShopRun, public testing::WithParamInterface<std::uint32_t> {
protected:
    bool ClickWidget(const std::shared_ptr<quarn::AWidget>& widget)
    {
        return widget && !widget->IsClosed()
            && Click(static_cast<int>(widget->GetLeft() + widget->GetWidth() / 2.0f),
                static_cast<int>(widget->GetTop() + widget->GetHeight() / 2.0f));
    }
};

TEST_P(PlanResearch, EveryPlanOfTheEpochIsSolvedByAPersonsClicks)
{
    ASSERT_TRUE(EnterShop());
    // The clicks are chosen from the puzzle's state, not its pixels.
    RunForTheLogic();
    ASSERT_EQ(Epochs().GetEpochsCount(), k_epoch_count) << "a case for each epoch";
    User()._i_epoch = GetParam();
    // Only to reach every plan of the epoch at once.
    SetResources(100000);
    quarn::core::random_seed(static_cast<int>(GetParam()) + 1);
    for (std::uint32_t i = 0; i < Epochs().GetConstructionsCount(); ++i) {
        const std::string id = Epochs().GetConstructionId(i);
        const PuzzleDesc& desc = Epochs().GetConstructionDesc(i).plan_puzzle;
        SCOPED_TRACE(id + " (" + (desc.type.empty() ? PuzzleDesc::k_move : desc.type) + ")");
        ASSERT_TRUE(ClickWidget(Shop().GetBottomPanel()->FindWidget("ID_GET_PLAN_" + std::to_string(i))));
        ASSERT_TRUE(Settled(CShopScene::ss_plan_build));
        CPlanBuildDialog& plan = *Shop().GetPlanBuildDialog();
        ASSERT_EQ(plan.GetCurConstructionId(), id);

        PuzzleClicker clicker(*this, plan);
        ASSERT_TRUE(clicker.Solve()) << clicker.Why();
        EXPECT_LE(clicker.Clicks(), ClickBound(desc));
        RecordProperty(id + "_clicks", clicker.Clicks());
        RecordProperty(id + "_frames", clicker.Frames());
        if (clicker.ShortestSight() >= 0)
            RecordProperty(id + "_shortest_face_frames", clicker.ShortestSight());

        const int score = User().GetResource(RT_SCORE);
        ASSERT_TRUE(ClickWidget(plan.FindWidget("ID_OK")));
        ASSERT_TRUE(Settled(CShopScene::ss_main));
        EXPECT_FALSE(plan.GetPuzzle()->IsAutoSolved());
        EXPECT_TRUE(User().IsConstructionPlanReseached(id));
        EXPECT_GE(User().GetResource(RT_SCORE), score + desc.score) << "a plan solved by hand pays its score";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEpoch, PlanResearch, testing::Range(0u, k_epoch_count));

} // namespace
