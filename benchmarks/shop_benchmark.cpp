// The shop's frame on the whole engine and the real game object, headless on
// the software rasteriser at 1024x768, beside the board's frame in the same run:
//   board  the player's first adventure level in the game scene, kept busy (a
//          move whenever the board is still, a random chip hit every tenth
//          frame): the background and the board drawn, the board's own update
//          (the board-only frame of the scene benchmark), timed first;
//   shop   then the shop of the fourth epoch: the city of the three epochs
//          built, the top and bottom panels open and the epoch fireworks
//          flying all the time (started again whenever the last has burst):
//          the game's update and its whole drawing.
// Each frame is finished with glFinish; the medians are reported with their
// ratio and whether the shop's frame stays within 25% of a 16.7 ms frame.
// Run with SDL_VIDEODRIVER=offscreen from the build's bin folder, in a Release build.
#include "collecting_reporter.h"
#include "frame_clock.h"
#include "game_rig.h"
#include "velmora/city/common_city.h"
#include "velmora/city/fireworks_widget.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double k_budget_ms = 16.7 * 1.25;
constexpr int k_board_frames = 600;
constexpr std::uint32_t k_epochs_built = 3;

struct ShopRig : GameRig {
    FrameClock board_clock;

    // The board alone, as the scene benchmark times it, before the shop.
    void TimeBoard()
    {
        for (int frame = 0; frame < k_board_frames; ++frame) {
            Play(frame % 10 == 0);
            board_clock.Start();
            BoardFrame();
            board_clock.Stop();
        }
    }
    bool InShop() const
    {
        return game->GetState() == CGame::state_shop && Shop()->GetState() == CShopScene::ss_main
            && Shop()->GetPendingHints().empty();
    }
    // The epochs built so far stand in the city; the shop waits with the next.
    bool EnterShop()
    {
        CUser& user = *data::user;
        const CEpochsDepot& epochs = *data::shop::epochs;
        for (std::uint32_t epoch = 0; epoch < k_epochs_built; ++epoch) {
            user._i_epoch = epoch;
            for (std::uint32_t i = 0; i < epochs.GetConstructionsCount(); ++i)
                user.MarkConstructionBought(epochs.GetConstructionId(i));
        }
        user._i_epoch = k_epochs_built;
        game->GetCommonCity()->Reconstruct(CUser::CT_CURRENT);
        game->SwitchToState(CGame::state_shop, 0);
        // Drawn too: the hints' dialogs come and go by their drawn transformations.
        for (int i = 0; i < 3000 && !InShop(); ++i)
            GameFrame();
        return InShop();
    }
    // Fireworks all the time: a new volley once the last has burst.
    void KeepFireworksFlying()
    {
        CFireworksWidget& fireworks = *Shop()->GetFireworks();
        if (fireworks.GetFireworks().empty())
            fireworks.Start(false);
    }
};

std::unique_ptr<ShopRig> g_game;

void BM_ShopFrame(benchmark::State& state)
{
    if (!g_game) {
        g_game = std::make_unique<ShopRig>();
        if (g_game->Playing())
            g_game->TimeBoard();
    }
    ShopRig& game = *g_game;
    if (game.board_clock.ms.empty() || (!game.InShop() && !game.EnterShop())) {
        state.SkipWithError("the game scene or the shop did not start");
        return;
    }
    FrameClock shop_clock;
    for (auto _ : state) {
        game.KeepFireworksFlying();
        shop_clock.Start();
        game.GameFrame();
        shop_clock.Stop();
    }
    const double shop = shop_clock.Median();
    const double board = game.board_clock.Median();
    state.counters["shop ms"] = shop;
    state.counters["board ms"] = board;
    state.counters["ratio"] = board > 0.0 ? shop / board : 0.0;
    state.counters["within"] = shop <= k_budget_ms ? 1.0 : 0.0;
}

class ShopReporter : public CollectingReporter {
protected:
    void PrintSummary(const std::vector<Run>& runs) override
    {
        std::printf("\nShop of the fourth epoch with fireworks, beside adventure level 1's board, 1024x768, "
                    "frames finished with glFinish (medians)\n");
        for (const Run& run : runs) {
            std::printf("%-12s shop %7.3f ms  board %7.3f ms  ratio %5.2f  within 25%% of 16.7 ms: %s\n",
                run.run_name.str().c_str(), Counter(run, "shop ms"), Counter(run, "board ms"),
                Counter(run, "ratio"), Counter(run, "within") > 0.0 ? "yes" : "no");
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    FrameClock::FixAllocatorThresholds();
    benchmark::RegisterBenchmark("shop_frame", BM_ShopFrame)
        ->MinWarmUpTime(0.5)
        ->MinTime(3.0)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    ShopReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_game.reset();
    benchmark::Shutdown();
    return 0;
}
