#pragma once

// TEMPORARY: stands in for the click-solvers of the plan puzzles until they
// land; it lets the open plan's puzzle solve itself. Replace its include with
// the solvers' header and delete this file.
#include "shop_run.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"

namespace quarn::test {

inline bool SolveByClicks(ShopRun& run, CPlanBuildDialog& plan)
{
    if (!plan.GetPuzzle())
        return false;
    plan.GetPuzzle()->AutoSolve();
    return run.RunUntil([&] { return plan.GetPuzzle()->GetState() == APuzzleWidget::STATE_FINISHED; });
}

} // namespace quarn::test
