// The city game's progress through the shop on the headless frame stepper:
// the extras completion, the final buildings, the game completed, and an
// epoch completed with the content's delays or none at all; each box that
// shows an epoch, the game or a trophy won finds it on disk.
#include "quarn/gui/gui_page_control.h"
#include "quarn/xml/xml_file.h"
#include "shop_run.h"
#include "unsaved_progress.h"
#include "velmora/city/fireworks_widget.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/dialogs/epoch_complete_dialog.h"
#include "velmora/scenes/shop/dialogs/fanfare_dialog.h"
#include "velmora/scenes/shop/dialogs/shop_complete_dialog.h"
#include "velmora/scenes/shop/game_complete_dialog.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarn::test::ShopRun;

class ShopProgress : public ShopRun {
public:
    void SetUp() override
    {
        ShopRun::SetUp();
        // Every dialog of the way is answered as soon as it stands open: OK, and
        // on with the next epoch in the selector; a box showing a win is looked
        // at as it comes up.
        answer = [this] {
            if (!InShop())
                return;
            Won(Shop().GetEpochCompleteDialog().get(), "epoch", _epoch_up);
            Won(Shop().GetGameCompleteDialog().get(), "game", _game_up);
            Won(TrophyBox(), "trophy", _trophy_up);
            const auto ok = [](quarn::CGuiDialogEx* dialog, int code) {
                if (dialog && dialog->IsOpen() && dialog->GetResult() == 0)
                    dialog->SetResult(code);
            };
            ok(Shop().GetShopCompleteDialog().get(), 2);
            ok(Shop().GetGameCompleteDialog().get(), 2);
            ok(Shop().GetEpochCompleteDialog().get(), 2);
            ok(Dialogs()._epoch_selector.get(), 7);
        };
    }
    // The player's city holds every construction of the epochs, bought.
    void BuildEveryEpoch()
    {
        const std::uint32_t epochs = Epochs().GetEpochsCount();
        for (std::uint32_t epoch = 0; epoch < epochs; ++epoch) {
            User()._i_epoch = epoch;
            for (std::uint32_t i = 0; i < Epochs().GetConstructionsCount(); ++i)
                User().MarkConstructionBought(Epochs().GetConstructionId(i));
        }
        User()._i_epoch = epochs;
    }
    // The last epoch with all but its last construction bought, that one
    // researched and affordable.
    void BuildAllButTheLastOfTheLastEpoch()
    {
        BuildEveryEpoch();
        User()._i_epoch = Epochs().GetEpochsCount() - 1;
        const std::string last = Epochs().GetConstructionId(Epochs().GetConstructionsCount() - 1);
        User()._city.constructions.erase(last);
        User().MarkConstructionPlanReseached(last);
        SetResources(100000);
    }
    // A city whose game-complete buildings all stand at their first level.
    void FinishedCity(CUser::CityState& city)
    {
        for (const CEpochsDepot::ConstructionDesc& desc : Epochs()._game_complete.constructions) {
            city.constructions[desc.id].bought = true;
            city.constructions[desc.id].upgrade = 0;
        }
    }
    std::uint32_t GameCompleteUpgrades(const CUser::CityState& city)
    {
        std::uint32_t upgraded = 0;
        for (const CEpochsDepot::ConstructionDesc& desc : Epochs()._game_complete.constructions) {
            const auto found = city.constructions.find(desc.id);
            upgraded += found != city.constructions.end() && found->second.upgrade == 1 ? 1u : 0u;
        }
        return upgraded;
    }
    int Held()
    {
        int held = 0;
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
            held += User().GetResource(type);
        return held;
    }
    void EnterFromMenu() { ASSERT_TRUE(game->SwitchToState(CGame::state_shop, 0)); }
    // The box showing a win, in the frame it comes up: named in won, and in
    // unsaved with what of the game the disk lacked then.
    void Won(const quarn::CGuiDialogEx* dialog, const char* name, bool& was_up)
    {
        const bool up = dialog && dialog->GetViewState() != quarn::view_closed;
        if (up && !was_up) {
            won += (won.empty() ? "" : ", ") + std::string(name);
            const std::string missing = quarn::test::UnsavedProgress();
            if (!missing.empty())
                unsaved += std::string(name) + " without " + missing + "; ";
        }
        was_up = up;
    }

    // The hint's box while it shows a trophy won (the rule that queued it
    // grants one): told in the frame it comes up, when its hint is first in
    // line (a box going may leave the next hint first).
    const quarn::CGuiDialogEx* TrophyBox()
    {
        const quarn::CGuiDialogEx* box = Shop().GetHintDialog().get();
        const bool up = box && box->GetViewState() != quarn::view_closed;
        if (up && !_hint_up) {
            const std::vector<int>& pending = Shop().GetPendingHints();
            _trophy_box = !pending.empty() && quarn::test::TrophysHint(pending.front());
        }
        _hint_up = up;
        return up && _trophy_box ? box : nullptr;
    }

    void ToMainThen(const std::function<void()>& act)
    {
        ASSERT_TRUE(Settled(CShopScene::ss_main));
        act();
    }

    std::string won;
    std::string unsaved;

private:
    bool _epoch_up = false;
    bool _game_up = false;
    bool _trophy_up = false;
    bool _hint_up = false;
    bool _trophy_box = false;
};

// Each row sets the player up in the menu, starts the crossing (most by
// entering the shop) and names the scene it ends in, with the frames it may
// take: the curtain's fades, the fanfares, the fireworks' delay and flights.
TEST_F(ShopProgress, EachProgressCrossingEndsInItsSceneInBoundedFrames)
{
    using Run = ShopProgress;
    const std::uint32_t game_complete_count = 3;
    int held = 0; // resources before the free buildings
    const struct {
        const char* name;
        std::function<void(Run&)> arrange;
        std::function<void(Run&)> start;
        CGame::StateType scene;
        int min_frames;
        int max_frames;
        const char* won; // the boxes showing a win, in order
        std::function<void(Run&)> check;
    } rows[] = {
        { "extras on the player's finished city",
            [](Run& run) {
                run.User().SetGameMode(GM_EXTRAS, BD_NONE);
                run.User().StartExtras();
                run.FinishedCity(run.User()._city);
            },
            [](Run& run) { run.EnterFromMenu(); }, CGame::state_menu, 280, 420, "",
            [&](Run& run) {
                EXPECT_TRUE(run.User()._ext_is_completed);
                EXPECT_EQ(run.GameCompleteUpgrades(run.User()._city), game_complete_count);
            } },
        { "extras on the best city when the player's is unfinished",
            [](Run& run) {
                run.User().SetGameMode(GM_EXTRAS, BD_NONE);
                run.User().StartExtras();
                run.FinishedCity(run.User()._best_city);
            },
            [](Run& run) { run.EnterFromMenu(); }, CGame::state_menu, 280, 420, "",
            [&](Run& run) {
                EXPECT_TRUE(run.User()._ext_is_completed);
                EXPECT_EQ(run.GameCompleteUpgrades(run.User()._best_city), game_complete_count);
                EXPECT_EQ(run.GameCompleteUpgrades(run.User()._city), 0u);
            } },
        { "extras on neither city: completed with nothing upgraded",
            [](Run& run) {
                run.User().SetGameMode(GM_EXTRAS, BD_NONE);
                run.User().StartExtras();
            },
            [](Run& run) { run.EnterFromMenu(); }, CGame::state_menu, 280, 420, "",
            [](Run& run) {
                EXPECT_TRUE(run.User()._ext_is_completed);
                EXPECT_EQ(run.GameCompleteUpgrades(run.User()._city), 0u);
            } },
        { "every epoch built with levels left: the shop-complete dialog, the next level",
            [](Run& run) {
                run.BuildEveryEpoch();
                run.User().SetLevel(2, GM_ADVENTURE, BD_NONE);
            },
            [](Run& run) { run.EnterFromMenu(); }, CGame::state_game, 120, 200, "",
            [](Run& run) {
                EXPECT_EQ(run.User().GetLevel(GM_ADVENTURE, BD_NONE), 3u);
                EXPECT_FALSE(run.User()._adv_is_completed);
            } },
        { "every epoch built at the last level: the final buildings for free, the game complete",
            [&](Run& run) {
                run.BuildEveryEpoch();
                run.User().SetLevel(run.User().AdventureLevelsCount(), GM_ADVENTURE, BD_NONE);
                run.SetResources(500);
                held = run.Held();
            },
            [](Run& run) { run.EnterFromMenu(); }, CGame::state_menu, 600, 900, "game",
            [&](Run& run) {
                EXPECT_EQ(static_cast<std::uint32_t>(run.User().GetConstructionBoughtCount()),
                    run.Epochs()._constructions_count);
                // The menu shows no mode: the adventure's purse is read as its own.
                run.User().SetGameMode(GM_ADVENTURE, BD_NONE);
                EXPECT_EQ(run.Held(), held) << "the last buildings cost nothing";
                EXPECT_TRUE(run.User()._adv_is_completed);
                EXPECT_FALSE(run.User()._adv_is_started);
            } },
        { "the last epoch completed with levels left: the shop-complete dialog, the next level",
            [](Run& run) {
                run.BuildAllButTheLastOfTheLastEpoch();
                run.User().SetLevel(2, GM_ADVENTURE, BD_NONE);
                run.User()._adv_n_completed_levels = 1;
            },
            [](Run& run) {
                run.EnterFromMenu();
                run.ToMainThen([&] { run.Shop().BuyConstruction(run.Epochs().GetConstructionsCount() - 1); });
            },
            CGame::state_game, 520, 800, "epoch",
            [](Run& run) {
                EXPECT_EQ(run.User()._i_epoch, run.Epochs().GetEpochsCount());
                EXPECT_EQ(run.User().GetLevel(GM_ADVENTURE, BD_NONE), 3u);
            } },
        { "the last epoch completed after the last level: the final buildings, the game complete",
            [](Run& run) {
                run.BuildAllButTheLastOfTheLastEpoch();
                run.User()._adv_n_completed_levels = run.User().AdventureLevelsCount();
            },
            [](Run& run) {
                run.EnterFromMenu();
                run.ToMainThen([&] { run.Shop().BuyConstruction(run.Epochs().GetConstructionsCount() - 1); });
            },
            CGame::state_menu, 520, 900, "epoch, game",
            [](Run& run) {
                EXPECT_EQ(static_cast<std::uint32_t>(run.User().GetConstructionBoughtCount()),
                    run.Epochs()._constructions_count);
                EXPECT_TRUE(run.User()._adv_is_completed);
            } },
        { "the game-complete debug key in the main state", [](Run&) {}, // an adventure under way
            [](Run& run) {
                run.EnterFromMenu();
                run.ToMainThen([&] {
                    run.Shop().OnEvent(
                        CShopScene::k_event_debug_key, quarn::core::param(66), quarn::core::param(0));
                });
            },
            CGame::state_menu, 170, 320, "game",
            [](Run& run) { EXPECT_TRUE(run.User()._adv_is_completed); } },
    };
    ASSERT_TRUE(StartToMenu());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (game->GetState() != CGame::state_menu) {
            ASSERT_TRUE(game->SwitchToState(CGame::state_menu, 1));
            ASSERT_TRUE(RunUntilState(CGame::state_menu, k_crossing_frames));
        }
        // A fresh adventure under way each time, in the first epoch.
        User().SetGameMode(GM_ADVENTURE, BD_NONE);
        User()._adv_is_started = false;
        User().StartAdventure();
        User()._best_city = {};
        row.arrange(*this);
        won.clear();
        unsaved.clear();
        const std::uint32_t clock = clock_ms;
        row.start(*this);
        const int frames = FramesUntil([&] { return game->GetState() == row.scene; }, row.max_frames + 1);
        const int all_frames = frames < 0 ? -1 : static_cast<int>((clock_ms - clock) / k_frame_ms);
        ASSERT_GE(frames, 0) << "state " << game->GetState() << ", shop step "
                             << Shop().GetStateRecord().GetCrossStep();
        EXPECT_GE(all_frames, row.min_frames);
        EXPECT_LE(all_frames, row.max_frames);
        if (row.scene == CGame::state_menu) {
            // The shop's top panel is shared with the menu, which never closes it.
            ASSERT_TRUE(Frame());
            EXPECT_TRUE(Dialogs()._top_panel->IsClosed());
        }
        EXPECT_EQ(won, row.won);
        EXPECT_EQ(unsaved, "");
        row.check(*this);
    }
    EXPECT_EQ(Errors(), _engine_problems);
}

// The epoch completed with the content's delays and with none: the dialog
// opens once the fireworks' time is up (the frame after they start when it is
// 0), shows the page of the epoch just built, and the crossing runs on to the
// next epoch's shop with the fanfare stopped, never stalling. The boxes that
// show a win on the way find it on disk as they come up: the epoch's, and
// after the first epoch's the trophies of the first building and of the first
// epoch built, as the shop waits again.
TEST_F(ShopProgress, AnEpochCompletesWithTheContentsDelaysOrNone)
{
    const struct {
        const char* name;
        const char* epoch_complete; // the show's settings; empty: the content's
        std::uint32_t epoch;
        int min_show_frames;
        int max_show_frames;
        const char* won; // the boxes showing a win, in order
    } rows[] = {
        { "the content's delays, the first epoch", "", 0, 2500 / 16, 2500 / 16 + 2, "epoch, trophy, trophy" },
        { "no delays and no fireworks, the second epoch",
            R"(<EpochComplete delay_before_dialog="0"><Fireworks fireworks_count="0"/></EpochComplete>)", 1,
            1, 1, "epoch" },
        { "no delays at all, the third epoch",
            R"(<EpochComplete delay_before_dialog="0" sound="epoch_fanfare">
                <Fireworks dest_rect="160 80 704 300" fireworks_count="4" max_delay="0" start_delay="0">
                  <Firework alias="blue" emitter="firework_rocket" expl_alias="firework_burst" flight_time="0.9"/>
                </Fireworks></EpochComplete>)",
            2, 1, 1, "epoch" },
    };
    ASSERT_TRUE(EnterShop());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (*row.epoch_complete != '\0') {
            const quarn::CXmlFile settings(row.epoch_complete, quarn::CXmlFile::xml_text);
            Shop().LoadEpochComplete(settings.SelectFirstNode("EpochComplete"));
        }
        ASSERT_TRUE(Settled(CShopScene::ss_main));
        won.clear();
        unsaved.clear();
        User()._i_epoch = row.epoch;
        BuyAllButLast();
        const std::uint32_t last = Epochs().GetConstructionsCount() - 1;
        User().MarkConstructionPlanReseached(Epochs().GetConstructionId(last));
        SetResources(100000);
        Shop().BuyConstruction(last);
        ASSERT_TRUE(Shop().IsRunningCross(&CShopScene::CrossEpochComplete));
        const auto step = [this] { return Shop().GetStateRecord().GetCrossStep(); };
        ASSERT_GE(FramesUntil([&] { return step() == 3; }), 0) << "the show starts";
        EXPECT_TRUE(Shop().GetFireworks()->IsOpen());
        const int show = FramesUntil([&] { return step() == 4; }, row.max_show_frames + 1);
        EXPECT_GE(show, row.min_show_frames);
        EXPECT_LE(show, row.max_show_frames);
        EXPECT_EQ(User()._i_epoch, row.epoch + 1);
        EXPECT_EQ(
            Shop().GetEpochCompleteDialog()->GetWidget<quarn::CGuiPageControl>("ID_PAGES")->GetPageIndex(),
            row.epoch)
            << "the page of the epoch just built";
        ASSERT_TRUE(Settled(CShopScene::ss_main)) << "step " << step();
        EXPECT_FALSE(Shop().GetFanfareChannel());
        EXPECT_FALSE(Shop().GetLeftFanfare()->IsOpen());
        EXPECT_FALSE(Shop().IsEpochFinished()) << "the next epoch's list";
        // The trophies' boxes come as the shop waits again.
        ASSERT_TRUE(RunUntil(
            [this] { return Shop().GetState() == CShopScene::ss_main && Shop().GetPendingHints().empty(); }));
        EXPECT_EQ(won, row.won);
        EXPECT_EQ(unsaved, "");
    }
    EXPECT_EQ(Errors(), _engine_problems);
}

} // namespace
