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
// Each frame is drawn two ways, taking turns frame by frame so that both meet the
// same load: whole, and as the engine's loop draws it (a probe, then only where
// the picture changed, over the picture kept from the frame before). Each frame is
// finished with glFinish; the medians are reported with the shop-to-board ratio of
// each way, the pixels a damage-drawn frame redrew, and whether the shop's frame
// stays within 25% of a 16.7 ms frame.
// Run with SDL_VIDEODRIVER=offscreen from the build's bin folder, in a Release build.
#include "collecting_reporter.h"
#include "frame_benchmarks.h"
#include "frame_clock.h"
#include "game_rig.h"
#include "graphics/impl/ogl_graphics.h"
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

// A way of drawing: its frames' times and the pixels each redrew.
struct Way {
    FrameClock clock;
    std::vector<double> pixels;
};

struct ShopRig : GameRig {
    Way board[2]; // whole, damage

    // One frame timed, drawn whole or as the loop draws it.
    template <typename Frame> void Time(Way& way, bool damage, Frame&& frame)
    {
        draw_damage = damage;
        way.clock.Start();
        frame();
        way.clock.Stop();
        const auto* graphics = quarn::kernel_impl::COglGraphics::instance();
        way.pixels.push_back(drawn && graphics ? graphics->GetDrawnArea() : 0.0);
    }
    // The board alone, as the scene benchmark times it, before the shop.
    void TimeBoard()
    {
        for (int frame = 0; frame < k_board_frames; ++frame) {
            for (const bool damage : { false, true }) {
                Play(frame % 10 == 0);
                Time(board[damage], damage, [this] { BoardFrame(); });
            }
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
    if (game.board[0].clock.ms.empty() || (!game.InShop() && !game.EnterShop())) {
        state.SkipWithError("the game scene or the shop did not start");
        return;
    }
    Way shop[2];
    for (auto _ : state) {
        for (const bool damage : { false, true }) {
            game.KeepFireworksFlying();
            game.Time(shop[damage], damage, [&game] { game.GameFrame(); });
        }
    }
    for (const bool damage : { false, true }) {
        const std::string way = damage ? "damage " : "whole ";
        const double shop_ms = shop[damage].clock.Median();
        const double board_ms = game.board[damage].clock.Median();
        state.counters[way + "shop ms"] = shop_ms;
        state.counters[way + "board ms"] = board_ms;
        state.counters[way + "shop cpu"] = shop[damage].clock.CpuMedian();
        state.counters[way + "board cpu"] = game.board[damage].clock.CpuMedian();
        state.counters[way + "shop px"] = Median(shop[damage].pixels);
        state.counters[way + "board px"] = Median(game.board[damage].pixels);
        state.counters[way + "ratio"] = board_ms > 0.0 ? shop_ms / board_ms : 0.0;
        state.counters[way + "within"] = shop_ms <= k_budget_ms ? 1.0 : 0.0;
    }
}

class ShopReporter : public CollectingReporter {
protected:
    void PrintSummary(const std::vector<Run>& runs) override
    {
        std::printf("\nShop of the fourth epoch with fireworks, beside adventure level 1's board, 1024x768, "
                    "frames finished with glFinish (medians; CPU of the process, pixels redrawn)\n");
        for (const Run& run : runs) {
            for (const char* way : { "whole ", "damage " }) {
                const std::string name = way;
                std::printf("%-7s shop %7.3f ms (CPU %7.3f, %7.0f px)  board %7.3f ms (CPU %7.3f, %7.0f px)  "
                            "ratio %5.2f  within 25%% of 16.7 ms: %s\n",
                    way, Counter(run, name + "shop ms"), Counter(run, name + "shop cpu"),
                    Counter(run, name + "shop px"), Counter(run, name + "board ms"),
                    Counter(run, name + "board cpu"), Counter(run, name + "board px"),
                    Counter(run, name + "ratio"), Counter(run, name + "within") > 0.0 ? "yes" : "no");
            }
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    FrameBenchmarks::Timed(benchmark::RegisterBenchmark("shop_frame", BM_ShopFrame), 0.5, 3.0);
    return FrameBenchmarks::Run<ShopReporter>(argc, argv, g_game);
}
