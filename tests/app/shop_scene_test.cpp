// The shop and city scenes on the headless frame stepper: the shop's crossings
// each reaching their end state or exit in bounded frames, buying a
// construction, the next-level button's branches, the epoch completion with
// its fanfare, and the city scene's entries.
#include "frame_shot.h"
#include "quarn/gui/gui_base_button.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/kernel/log.h"
#include "scripted_social_wall.h"
#include "sdl_events.h"
#include "shop_run.h"
#include "shown_widget.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/city/common_city.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/city/city_scene.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"
#include "velmora/scenes/common/facebook_reward_dialog.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/dialogs/build_warning_dialog.h"
#include "velmora/scenes/shop/dialogs/epoch_complete_dialog.h"
#include "velmora/scenes/shop/dialogs/game_fail_dialog.h"
#include "velmora/scenes/shop/dialogs/shop_complete_dialog.h"
#include "velmora/scenes/shop/game_complete_dialog.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/shop_scene.h"
#include "velmora/widgets/picture.h"
#include "velmora/widgets/screen_fader.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarn::test::FrameShot;
using quarn::test::GrabFrame;
using quarn::test::ShopRun;

// Each row acts on the shop waiting in a state and names where it ends: a shop
// state, or another scene of the game with its entry parameter.
TEST_F(ShopRun, EachDialogCrossingReachesItsEndStateInBoundedFrames)
{
    using Run = ShopRun;
    const auto set_code = [](quarn::AResultable* (*holder)(Run&), int code) {
        return [holder, code](Run& run) { holder(run)->SetResult(code); };
    };
    const auto top = [](Run& run) -> quarn::AResultable* { return run.Dialogs()._top_panel.get(); };
    const auto pause = [](Run& run) -> quarn::AResultable* { return run.Dialogs()._pause_dialog.get(); };
    const auto help = [](Run& run) -> quarn::AResultable* { return run.Dialogs()._help_dialog.get(); };
    const auto room = [](Run& run) -> quarn::AResultable* { return run.Dialogs()._trophy_room.get(); };
    const auto bottom = [](Run& run) -> quarn::AResultable* { return run.Shop().GetBottomPanel().get(); };
    const auto plan = [](Run& run) -> quarn::AResultable* { return run.Shop().GetPlanBuildDialog().get(); };
    const auto press_city = [](Run& run) { run.City().OnEvent(CCityScene::k_event_press, {}, {}); };
    const auto escape = [](Run& run) { run.PressKey(SDL_SCANCODE_ESCAPE); };
    const struct {
        const char* name;
        std::function<void(Run&)> act;
        CGame::StateType scene;
        int state; // the shop's state, or the entry parameter of another scene
        int dim; // the dimmer's alpha in the shop; -1 not looked at
    } rows[] = {
        { "Escape pauses", escape, CGame::state_shop, CShopScene::ss_pause, 135 },
        { "back from the pause", set_code(pause, 9), CGame::state_shop, CShopScene::ss_main, 0 },
        { "the top panel's menu pauses", set_code(top, 4), CGame::state_shop, CShopScene::ss_pause, 135 },
        { "an unknown pause code waits", set_code(pause, 3), CGame::state_shop, CShopScene::ss_pause, 135 },
        { "help from the pause", set_code(pause, 7), CGame::state_shop, CShopScene::ss_help, 135 },
        { "back from help", set_code(help, 4), CGame::state_shop, CShopScene::ss_main, 0 },
        { "the trophy room", set_code(top, 6), CGame::state_shop, CShopScene::ss_trophy_room, -1 },
        { "back from the trophy room", set_code(room, 1), CGame::state_shop, CShopScene::ss_main, 0 },
        { "research the first plan", set_code(bottom, 8), CGame::state_shop, CShopScene::ss_plan_build, 135 },
        { "the plan left unsolved", set_code(plan, 1), CGame::state_shop, CShopScene::ss_main, 0 },
        { "the city view", set_code(top, 5), CGame::state_city, 1, -1 },
        { "back from the city view", press_city, CGame::state_shop, CShopScene::ss_main, 0 },
        { "pause to leave", set_code(top, 4), CGame::state_shop, CShopScene::ss_pause, 135 },
        { "the menu", set_code(pause, 4), CGame::state_menu, 1, -1 },
    };
    ASSERT_TRUE(EnterShop());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.act(*this);
        const int frames = FramesUntil([&] {
            if (game->GetState() != row.scene)
                return false;
            if (row.scene != CGame::state_shop)
                return true;
            return Shop().GetState() == row.state && Shop().GetDimmer()->IsIdle();
        });
        ASSERT_GE(frames, 0);
        if (row.scene != CGame::state_shop) {
            EXPECT_EQ(game->GetCurrentScene()->GetEntryParameter(), row.state);
            ASSERT_TRUE(
                RunUntil([&] { return game->GetState() != CGame::state_city || City().GetState() == 2; }));
            continue;
        }
        if (row.dim >= 0) {
            EXPECT_EQ(Shop().GetDimmer()->GetFade(), row.dim);
            EXPECT_TRUE(game->GetCommonCity()->GetBackground()->IsOpen()) << "the city behind, never black";
        }
        EXPECT_EQ(Dialogs()._pause_dialog->IsOpen(), row.state == CShopScene::ss_pause);
    }
    EXPECT_EQ(Errors(), _engine_problems);
}

// The next-level button by the adventure's progress and the epochs' state; the
// dialogs that open are answered as the row says.
TEST_F(ShopRun, TheNextLevelButtonGoesOnWarnsFailsOrBuildsTheLast)
{
    const struct {
        const char* name;
        bool last_level_played;
        bool buyable; // the player can pay for a construction of the epoch
        int warning_answer; // 2 yes, 3 no
        CGame::StateType scene;
        CShopScene::StateType shop_state;
        bool finished; // the adventure was given up
    } rows[] = {
        { "levels remain", false, true, 2, CGame::state_game, CShopScene::ss_none, false },
        { "the last level, a buyable construction, build on", true, true, 2, CGame::state_shop,
            CShopScene::ss_main, false },
        { "the last level, a buyable construction, give up", true, true, 3, CGame::state_menu,
            CShopScene::ss_none, true },
        { "the last level, nothing buyable", true, false, 2, CGame::state_menu, CShopScene::ss_none, true },
    };
    ASSERT_TRUE(EnterShop());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!InShop()) {
            User()._adv_is_started = true;
            User()._adv_is_finished = false;
            ASSERT_TRUE(game->SwitchToState(CGame::state_shop, 0));
            ASSERT_TRUE(Settled(CShopScene::ss_main));
        }
        const std::uint32_t level = User().GetLevel(GM_ADVENTURE, BD_NONE);
        User()._adv_n_completed_levels = row.last_level_played ? User().AdventureLevelsCount() : 0;
        SetResources(row.buyable ? 100000 : 0);
        if (row.buyable)
            User().MarkConstructionPlanReseached(Epochs().GetConstructionId(0));
        Shop().GetBottomPanel()->SetResult(CBottomShopPanel::k_result_next_level);
        ASSERT_TRUE(Frame());
        ASSERT_EQ(Shop().GetState(), CShopScene::ss_cross) << "the button is read in the next frame";
        answer = [&] {
            if (!InShop())
                return;
            for (quarn::CGuiDialogEx* dialog :
                { static_cast<quarn::CGuiDialogEx*>(Shop().GetBuildWarningDialog().get()),
                    static_cast<quarn::CGuiDialogEx*>(Shop().GetGameFailDialog().get()) }) {
                if (dialog->IsOpen() && dialog->GetResult() == 0)
                    dialog->SetResult(
                        dialog == Shop().GetBuildWarningDialog().get() ? row.warning_answer : 2);
            }
        };
        ASSERT_GE(FramesUntil([&] {
            return game->GetState() == row.scene
                && (row.scene != CGame::state_shop || Shop().GetState() == row.shop_state);
        }),
            0);
        answer = nullptr;
        if (row.scene == CGame::state_game) {
            EXPECT_EQ(User().GetLevel(GM_ADVENTURE, BD_NONE), level + 1);
        }
        EXPECT_EQ(User()._adv_is_finished, row.finished);
    }
}

// Buying: the analytics number is the index plus four per epoch, the price is
// paid, the city starts building; the last of an epoch starts its completion in
// the same frame.
TEST_F(ShopRun, BuyingPaysBuildsAndCompletesTheEpochWithItsLastConstruction)
{
    ASSERT_TRUE(EnterShop());
    const struct {
        const char* name;
        std::uint32_t epoch;
        std::uint32_t index;
        bool others_bought;
        std::string number;
        bool completes;
    } rows[] = {
        { "the first of the first epoch", 0, 0, false, "0", false },
        { "the fourth of the first epoch", 0, 3, false, "3", false },
        { "the fourth of the third epoch, the last", 2, 3, true, "11", true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Settled(CShopScene::ss_main));
        User()._i_epoch = row.epoch;
        if (row.others_bought)
            BuyAllButLast();
        const std::string id = Epochs().GetConstructionId(row.index);
        ASSERT_FALSE(id.empty());
        User().MarkConstructionPlanReseached(id);
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
            User().IncreaseResource(type, 100000);
        int before[RT_SCORE + 1] = {};
        int price[RT_SCORE + 1] = {};
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type) {
            before[type] = User().GetResource(type);
            price[type] = Epochs().GetConstructionResAmount(row.index, type);
        }
        const std::size_t log_size = Log().size();
        Shop().BuyConstruction(row.index);
        EXPECT_TRUE(User().IsConstructionBought(id));
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
            EXPECT_EQ(User().GetResource(type), before[type] - price[type]) << type;
        const std::string entries = Log().substr(log_size);
        EXPECT_NE(entries.find("Analytics: Buy contruction {construction=" + row.number + ", level="),
            std::string::npos)
            << entries;
        const std::size_t at = entries.find(", level=");
        ASSERT_NE(at, std::string::npos);
        const std::string level = entries.substr(at + 8, entries.find(',', at + 8) - at - 8);
        EXPECT_NE(entries.find("level-construction=" + level + "-" + row.number), std::string::npos)
            << entries;
        EXPECT_EQ(Shop().GetBottomPanel()->GetSlotState(static_cast<int>(row.index)),
            CBottomShopPanel::SLOT_BOUGHT);
        EXPECT_EQ(Shop().IsRunningCross(&CShopScene::CrossEpochComplete), row.completes);
        // A second purchase of the same does nothing.
        const int money = User().GetResource(RT_MONEY);
        Shop().BuyConstruction(row.index);
        EXPECT_EQ(User().GetResource(RT_MONEY), money);
    }
}

// The epoch completion: fanfares, fireworks, a touch skips to the dialog, the
// looping fanfare faded and then stopped, the epoch selector, the next epoch.
TEST_F(ShopRun, AnEpochCompletesIntoTheNextWithTheFanfareStoppedOnceFaded)
{
    ASSERT_TRUE(EnterShop());
    BuyAllButLast();
    // The first building's trophy hint comes after a delay and is closed.
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(Frame());
    ASSERT_TRUE(Settled(CShopScene::ss_main));
    const std::uint32_t last = Epochs().GetConstructionsCount() - 1;
    User().MarkConstructionPlanReseached(Epochs().GetConstructionId(last));
    for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
        User().IncreaseResource(type, 100000);
    Shop().GetBottomPanel()->SetResult(CBottomShopPanel::k_result_buy + static_cast<int>(last));
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Shop().IsRunningCross(&CShopScene::CrossEpochComplete)) << "in the frame of the purchase";
    ASSERT_TRUE(RunUntil([&] { return Shop().GetStateRecord().GetCrossStep() == 3; }, k_crossing_frames))
        << "step " << Shop().GetStateRecord().GetCrossStep() << ", upgrading " << Shop().IsCityUpgrading();
    // A touch during the fireworks opens the dialog at once.
    ASSERT_TRUE(Click(512, 400));
    ASSERT_TRUE(RunUntil([&] { return Shop().GetEpochCompleteDialog()->IsOpen(); }, k_crossing_frames));
    EXPECT_EQ(User()._i_epoch, 1u);
    Shop().GetEpochCompleteDialog()->SetResult(2);
    ASSERT_TRUE(
        RunUntil([&] { return Shop().GetStateRecord().GetCrossStep() == 71; }, 3 * k_crossing_frames));
    EXPECT_FALSE(Shop().GetFanfareChannel()) << "the looping fanfare was stopped and released";
    Dialogs()._epoch_selector->SetResult(7);
    ASSERT_TRUE(Settled(CShopScene::ss_main));
    EXPECT_FALSE(Shop().IsEpochFinished()) << "the next epoch's list";
    EXPECT_EQ(Errors(), _engine_problems);
}

// A hint that comes with a purchase (the first building's trophy) waits until
// the building's show in the city has ended, rather than covering it.
TEST_F(ShopRun, AHintWaitsForTheBuildShowOfThePurchase)
{
    ASSERT_TRUE(EnterShop());
    keep_hints = true;
    const std::string id = Epochs().GetConstructionId(0);
    User().MarkConstructionPlanReseached(id);
    SetResources(100000);
    Shop().GetBottomPanel()->SetResult(CBottomShopPanel::k_result_buy);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(User().IsConstructionBought(id));
    int frames = 0;
    while (Shop().IsCityUpgrading()) {
        ASSERT_EQ(Shop().GetState(), CShopScene::ss_main) << "frame " << frames;
        ASSERT_TRUE(Frame());
        ASSERT_LT(++frames, k_crossing_frames);
    }
    EXPECT_GT(frames, 30) << "the show takes its time";
    ASSERT_TRUE(Settled(CShopScene::ss_hint)) << "the trophy's hint, once the show is over";
    EXPECT_EQ(Errors(), _engine_problems);
}

// The pause, the shop's first-visit tip and the first building's trophy box
// dim the shop's top and bottom panels with the city behind them, so that the
// buttons they stop show as blocked; the dim lifts with them.
TEST_F(ShopRun, ItsBoxesDimTheShopsPanelsWithTheCity)
{
    // Patches of the world the boxes leave free: the top panel's first
    // counter, the first slot's button and the city on the left.
    const struct {
        const char* name;
        int left, top, right, bottom;
    } patches[] = {
        { "top panel", 16, 8, 120, 56 },
        { "bottom panel", 24, 692, 200, 736 },
        { "city", 24, 300, 250, 400 },
    };
    draw_damage = false; // each frame drawn whole
    const auto brightness = [&](const char* shot_name) {
        EXPECT_TRUE(Frame());
        const FrameShot shot = GrabFrame(shot_name);
        const float scale = static_cast<float>(shot.width) / 1024.0f;
        std::vector<double> means;
        for (const auto& patch : patches) {
            double sum = 0.0;
            int count = 0;
            for (int y = static_cast<int>(patch.top * scale); y < static_cast<int>(patch.bottom * scale);
                 ++y) {
                for (int x = static_cast<int>(patch.left * scale); x < static_cast<int>(patch.right * scale);
                     ++x) {
                    const std::size_t at = (static_cast<std::size_t>(y) * shot.width + x) * 3;
                    sum += shot.rgb[at] + shot.rgb[at + 1] + shot.rgb[at + 2];
                    ++count;
                }
            }
            means.push_back(sum / count);
        }
        return means;
    };
    const auto boxed = [&](CShopScene::StateType state) {
        return RunUntil(
            [&] { return Shop().GetState() == state && Shop().GetDimmer()->IsIdle(); }, k_crossing_frames);
    };
    const auto in_the_open = [&] {
        return RunUntil(
            [&] { return Shop().GetState() == CShopScene::ss_main && Shop().GetDimmer()->IsClosed(); },
            k_crossing_frames);
    };
    const auto answer_hint = [&] {
        Shop().GetHintDialog()->SetResult(2);
        return true;
    };
    const struct {
        const char* name;
        std::function<bool()> raise; // until the box stands over the shop
        std::function<bool()> answer;
    } rows[] = {
        { "the first-visit tip",
            [&] {
                User().SetGameMode(GM_ADVENTURE, BD_NONE);
                User()._adv_is_started = true;
                return PressMenuButton("ID_SHOP") && boxed(CShopScene::ss_hint);
            },
            answer_hint },
        { "the pause", [&] { return PressKey(SDL_SCANCODE_ESCAPE) && boxed(CShopScene::ss_pause); },
            [&] { return PressKey(SDL_SCANCODE_ESCAPE); } },
        { "the first building's trophy",
            [&] {
                const std::string id = Epochs().GetConstructionId(0);
                User().MarkConstructionPlanReseached(id);
                SetResources(100000);
                Shop().GetBottomPanel()->SetResult(CBottomShopPanel::k_result_buy);
                return boxed(CShopScene::ss_hint);
            },
            answer_hint },
    };
    ASSERT_TRUE(StartToMenu());
    keep_hints = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.raise());
        const std::vector<double> under = brightness("shop_boxed");
        ASSERT_TRUE(row.answer() && in_the_open());
        const std::vector<double> open = brightness("shop");
        for (std::size_t i = 0; i < std::size(patches); ++i) {
            SCOPED_TRACE(patches[i].name);
            EXPECT_LT(under[i], open[i] * 0.75) << "dimmed";
        }
    }
}

// A click on a panel that came in the frame the first-visit tip did, and so
// was stopped by it, is dropped: once the tip closes, the player is still in
// the shop, neither paused nor on the way to the next level.
TEST_F(ShopRun, ClicksTheFirstVisitTipStoppedAreDroppedOnceItCloses)
{
    ASSERT_TRUE(StartToMenu());
    User().SetGameMode(GM_ADVENTURE, BD_NONE);
    User()._adv_is_started = true;
    keep_hints = true;
    ASSERT_TRUE(PressMenuButton("ID_SHOP") && Settled(CShopScene::ss_hint));
    // What the top panel's Menu and the bottom panel's next level report.
    Dialogs()._top_panel->SetResult(CAdventureTopPanel::k_code_menu);
    Shop().GetBottomPanel()->SetResult(CBottomShopPanel::k_result_next_level);
    Shop().GetHintDialog()->SetResult(2);
    ASSERT_TRUE(Settled(CShopScene::ss_main));
    for (int frame = 0; frame < 120; ++frame) {
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(InShop()) << "frame " << frame;
        ASSERT_EQ(Shop().GetState(), CShopScene::ss_main) << "frame " << frame;
    }
}

// While a box stands over the shop (the first-visit tip, the pause, the first
// building's trophy), the top and bottom panels' buttons show blocked: Menu
// takes no hover light under the pointer, and a click on it does nothing. Left
// as the player leaves it, on a normal machine's frames and on a slow one's, a
// tip's box is still drawn as it goes and the buttons stay blocked, and a click
// on Menu in the first frame drawn without it is taken, though the shop may
// still be on its way back; the pause lets go as it leaves, and a click on Menu
// while it is still drawn is taken. Either click opens the pause.
TEST_F(ShopRun, ThePanelsShowBlockedUnderABoxAndTakeAClickAsItLetsGo)
{
    using quarn::test::Middle;
    using quarn::test::Motion;
    using quarn::test::Shown;
    ASSERT_TRUE(EnterShop());
    keep_hints = true;
    CShopScene& shop = Shop();
    // A rule from its loaded state, its hint shown again.
    const auto show_again = [&](const char* rule) {
        for (const UserEventData& loaded : data::user_events->GetDefaultEvents()) {
            if (loaded.id == rule)
                *data::user_events->FindEvent(rule) = loaded;
        }
        data::user_events->CheatStartEvent(rule);
        return Settled(CShopScene::ss_hint);
    };
    const struct {
        const char* name;
        std::function<bool()> raise; // until the box stands over the shop
        const char* leave; // its button
        bool lets_go; // as it leaves
    } boxes[] = {
        { "the first-visit tip", [&] { return show_again("HINT_SHOP"); }, "ID_OK", false },
        { "the pause", [&] { return PressKey(SDL_SCANCODE_ESCAPE) && Settled(CShopScene::ss_pause); },
            "ID_BACK", true },
        { "the first building's trophy", [&] { return show_again("TROPHY_FIRST_BUILDING"); }, "ID_OK",
            false },
    };
    for (const auto& box : boxes) {
        for (const std::uint32_t ms : { k_frame_ms, 50u }) {
            SCOPED_TRACE(std::string(box.name) + ", " + std::to_string(ms) + " ms a frame");
            frame_ms = k_frame_ms;
            ASSERT_TRUE(RunUntil(
                [&] {
                    return shop.GetState() == CShopScene::ss_main && shop.GetDimmer()->IsClosed()
                        && shop.GetPendingHints().empty();
                },
                k_crossing_frames));
            ASSERT_TRUE(box.raise());
            ASSERT_TRUE(RunUntil([&] { return shop.GetDimmer()->IsIdle(); }, k_crossing_frames));
            const CShopScene::StateType state = shop.GetState();
            const quarn::CGuiDialogEx& shown = state == CShopScene::ss_hint
                ? *shop.GetHintDialog()
                : static_cast<const quarn::CGuiDialogEx&>(*Dialogs()._pause_dialog);
            const quarn::AWidget* menu = Shown(*Dialogs()._top_panel, "ID_MENU");
            const quarn::AWidget* next_level = Shown(*shop.GetBottomPanel(), "ID_NEXT_LEVEL");
            // The frame over a slot, which shows its help while held, has no blocked look.
            const quarn::AWidget* slot_frame = Shown(*shop.GetBottomPanel(), "ID_MARK_0");
            ASSERT_NE(menu, nullptr);
            ASSERT_NE(next_level, nullptr);
            ASSERT_NE(slot_frame, nullptr);
            const auto at = Middle(*menu);
            ASSERT_TRUE(Frame({ Motion(at.x, at.y) }) && Frame());
            EXPECT_FALSE(menu->IsEnabled()) << "Menu live under the box";
            EXPECT_FALSE(next_level->IsEnabled()) << "Next level live under the box";
            EXPECT_TRUE(slot_frame->IsEnabled()) << "a slot's frame greyed out";
            EXPECT_NE(dynamic_cast<const quarn::AGuiBaseButton&>(*menu).GetBtnState(), quarn::button_hover);
            ASSERT_TRUE(ClickInOneFrame(at) && Frame() && Frame());
            EXPECT_EQ(shop.GetState(), state) << "the click under the box was taken";
            frame_ms = ms;
            ASSERT_TRUE(ClickInOneFrame(Middle(*Shown(shown, box.leave))));
            while (shown.IsOpen())
                ASSERT_TRUE(Frame());
            if (box.lets_go) {
                ASSERT_TRUE(quarn::test::Drawn(shown));
                EXPECT_TRUE(menu->IsEnabled()) << "Menu blocked as the box leaves";
            } else {
                int live = 0; // frames with Menu live while the box is drawn
                for (int frame = 0; quarn::test::Drawn(shown); ++frame) {
                    ASSERT_LT(frame, 60);
                    live += menu->IsEnabled();
                    ASSERT_TRUE(Frame());
                }
                EXPECT_EQ(live, 0) << "frames with Menu live while the box was drawn";
            }
            ASSERT_TRUE(ClickInOneFrame(at));
            frame_ms = k_frame_ms;
            EXPECT_TRUE(RunUntil(
                [&] { return shop.GetState() == CShopScene::ss_pause && Dialogs()._pause_dialog->IsOpen(); },
                k_crossing_frames))
                << "the click on Menu was lost";
            if (shop.GetState() == CShopScene::ss_pause)
                Dialogs()._pause_dialog->SetResult(9); // Resume
        }
    }
}

// A won adventure level leads to the shop; its next-level button to the next level.
TEST_F(ShopRun, AWonAdventureLevelGoesToTheShopAndOnToTheNextLevel)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    const std::uint32_t level = User().GetLevel(GM_ADVENTURE, BD_NONE);
    ASSERT_TRUE(RunUntil([&] { return GameScene()->GetField()->IsFieldStable(); }, k_crossing_frames));
    GameScene()->OnEvent(CGameScene::k_event_debug_key, quarn::core::param(0x43), quarn::core::param(0));
    // The level-complete tally, continued once open.
    const auto& tally = GameScene()->GetAdventureLevelCompleteDialog();
    // Its opening waits for the level-complete sample, played in real time.
    ASSERT_TRUE(RunUntil([&] { return tally->GetViewState() == quarn::view_open; }, 10 * k_crossing_frames));
    tally->SetResult(2);
    ASSERT_TRUE(RunUntilState(CGame::state_shop, k_crossing_frames));
    ASSERT_TRUE(Settled(CShopScene::ss_main));
    EXPECT_EQ(User()._adv_cur_scene, AS_SHOP);
    // Pressed once the first-visit tip has come and gone: it would drop the press.
    ASSERT_TRUE(
        RunUntil([&] { return Shop().GetState() == CShopScene::ss_main && Shop().GetPendingHints().empty(); },
            k_crossing_frames));
    Shop().GetBottomPanel()->SetResult(CBottomShopPanel::k_result_next_level);
    ASSERT_TRUE(
        RunUntil([&] { return game->GetState() == CGame::state_game && GameScene()->GetState() == gss_game; },
            k_crossing_frames));
    EXPECT_EQ(User().GetLevel(GM_ADVENTURE, BD_NONE), level + 1);
}

// A trophy's hint posted from the shop follows the game's rule: only a
// confirmed post is rewarded; a failure, a cancel or no answer within the wait
// leave the hint open for another choice.
struct ShopPostCase {
    const char* name;
    std::vector<int> states;
    bool rewarded;
};

class ShopTrophyPost : public ShopRun, public ::testing::WithParamInterface<ShopPostCase> { };

TEST_P(ShopTrophyPost, IsRewardedOnlyWhenTheNetworkConfirmsIt)
{
    const ShopPostCase& c = GetParam();
    ASSERT_TRUE(EnterShop());
    quarn::test::ScriptedWall wall;
    wall.states = c.states;
    Shop().SetSocialWall(&wall);
    ASSERT_TRUE(RunUntil(
        [&] { return Shop().GetState() == CShopScene::ss_main && Shop().GetPendingHints().empty(); }));
    keep_hints = true;
    data::user_events->CheatStartEvent("TROPHY_FIRST_BUILDING");
    ASSERT_TRUE(RunUntil([&] { return Shop().GetState() == CShopScene::ss_hint; }, k_crossing_frames));
    const auto held = [this] {
        return User().GetResource(RT_MONEY) + User().GetResource(RT_STUFF) + User().GetResource(RT_FOOD)
            + User().GetResource(RT_SCORE);
    };
    const int before = held();
    Shop().GetHintDialog()->SetResult(4);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Shop().IsRunningCross(&CShopScene::CrossHintToFacebook));
    CFacebookRewardDialog& reward = *Dialogs()._facebook_reward;
    if (c.rewarded) {
        ASSERT_TRUE(RunUntil([&] { return reward.IsOpen(); }, k_crossing_frames));
        EXPECT_EQ(Shop().GetHintDialog(), nullptr);
        reward.SetResult(2);
    } else {
        ASSERT_TRUE(RunUntil([&] { return Shop().GetState() == CShopScene::ss_hint; }, 40 * 60));
        EXPECT_TRUE(Shop().GetHintDialog()->IsOpen()) << "the hint stays for another choice";
        EXPECT_FALSE(reward.IsOpen());
        Shop().GetHintDialog()->SetResult(2);
    }
    ASSERT_TRUE(Settled(CShopScene::ss_main));
    EXPECT_EQ(held() > before, c.rewarded);
    EXPECT_EQ(wall.posted.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(ShopRun, ShopTrophyPost,
    ::testing::Values(ShopPostCase { "posted", { 0, 3, 3, 5 }, true },
        ShopPostCase { "login_failed", { 0, 1 }, false }, ShopPostCase { "cancelled", { 3, 4 }, false },
        ShopPostCase { "logged_in_never_posted", { 2 }, false }),
    [](const ::testing::TestParamInfo<ShopPostCase>& param) { return std::string(param.param.name); });

// The city scene by entry: 1 and 2 leave on a press with their codes; an entry
// outside 1-3 goes back at once, logged.
TEST_F(ShopRun, TheCityLeavesByItsEntryAndRefusesAnUnknownOne)
{
    ASSERT_TRUE(StartToMenu());
    const struct {
        std::int32_t entry;
        bool press;
        std::int32_t code;
        bool logged;
    } rows[] = {
        { 1, true, 1, false },
        { 2, true, 2, false },
        { 0, false, 1, true },
        { 7, false, 1, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        const unsigned errors = Errors();
        CCityScene& city = City();
        city.SetEntryParameter(row.entry);
        city.PreRun();
        bool running = true;
        for (int i = 0; i < k_crossing_frames && running; ++i) {
            if (row.press && city.GetState() == CCityScene::cs_viewing)
                city.OnEvent(CCityScene::k_event_press, {}, {});
            running = city.Update(k_frame);
        }
        EXPECT_FALSE(running) << "the visit ends";
        EXPECT_EQ(city.GetResult(), row.code);
        city.PostRun();
        EXPECT_EQ(Errors(), errors + (row.logged ? 1u : 0u));
    }
}

} // namespace
