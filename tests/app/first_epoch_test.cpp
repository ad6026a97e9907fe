// A new player's first epoch through the real program, headless: adventure
// levels played on the board and won, every plan of the epoch researched with
// its puzzle solved, the four constructions bought by clicks on the shop's
// buttons, the epoch completed into the next; the program is closed and
// started again on the way, and the player it loads is the one it closed with.
#include "child_process.h"
#include "puzzle_clicker.h"
#include "quarn/gui/widget.h"
#include "shop_run.h"
#include "temp_dir.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/dialogs/epoch_complete_dialog.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using quarn::test::RunInChild;
using quarn::test::ShopRun;
using quarn::test::TempDir;
using quarn::test::WaitForChild;

const char* const k_name = "Ann";
constexpr int k_moves_per_level = 3;

// One process of the game, played as its player would play it.
class Player : public ShopRun {
public:
    explicit Player(const std::string& folder)
        : ShopRun(folder)
    {
    }
    void TestBody() override { }

    // Says why the run stopped, for the test's output.
    bool Fail(const std::string& why)
    {
        const bool shop = game && InShop();
        std::fprintf(stderr, "player: %s (scene %d, shop state %d, step %d)\n", why.c_str(),
            game ? game->GetState() : -1, shop ? Shop().GetState() : -1,
            shop ? Shop().GetStateRecord().GetCrossStep() : -1);
        return false;
    }
    // The program started to its menu with the player, made on the first run.
    bool Start(bool first_run)
    {
        SetUp();
        if (!StartToMenu())
            return Fail("no menu");
        if (first_run && !data::profiles->AddUser(k_name, false))
            return Fail("the player was not made");
        return data::profiles->SetCurUser(k_name) || Fail("the player was not chosen");
    }
    // Closing the window: the run's end saves every file.
    void Quit()
    {
        game->PostRun();
        game.reset();
        TearDown();
    }

    // Money, stuff, food and score: what levels earn and constructions cost.
    int Purse()
    {
        int purse = 0;
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
            purse += User().GetResource(type);
        return purse;
    }

    // The moves a test can afford to play bring less than the epoch's prices:
    // what later levels would bring towards the next construction (its plan
    // and its price) is credited, once the moves have shown earnings.
    void CreditWhatLaterLevelsBring()
    {
        const CEpochsDepot& epochs = Epochs();
        CUser& user = User();
        for (std::uint32_t i = 0; i < epochs.GetConstructionsCount(); ++i) {
            const std::string& id = epochs.GetConstructionId(i);
            if (user.IsConstructionBought(id))
                continue;
            for (ResourceType type = RT_MONEY; type <= RT_FOOD; ++type) {
                const int plan = user.IsConstructionPlanReseached(id) ? 0 : epochs.GetPlanResAmount(i, type);
                const int need = std::max(plan, epochs.GetConstructionResAmount(i, type));
                if (user.GetResource(type) < need)
                    user.IncreaseResource(type, need - user.GetResource(type));
            }
            return;
        }
    }

    // A few moves by clicks on the board, then the level won; on until the
    // shop waits for the player. What the moves brought is added up.
    bool WinLevel()
    {
        if (game->GetState() != CGame::state_game || GameScene()->GetState() != gss_game)
            return Fail("no level under way");
        const int before = Purse();
        for (int i = 0; i < k_moves_per_level; ++i) {
            if (!ClickAMove())
                return Fail("no move");
        }
        if (!Idle())
            return Fail("the board never stood still");
        earned += Purse() - before;
        CreditWhatLaterLevelsBring();
        GameScene()->OnEvent(CGameScene::k_event_debug_key, quarn::core::param(0x43), quarn::core::param(0));
        ++levels_won;
        return CloseTally() && (ShopWaits() || Fail("no shop after the level"));
    }
    // The level-complete tally: its opening waits for a sample played in real
    // time; OK hurries the count, and once counted closes it.
    bool CloseTally()
    {
        const auto& tally = GameScene()->GetAdventureLevelCompleteDialog();
        if (!tally)
            return Fail("no tally");
        if (!RunUntil([&] { return tally->GetViewState() == quarn::view_open; }, 6000))
            return Fail("the tally never opened");
        const auto shown = [&] { return tally->GetViewState() == quarn::view_open; };
        for (int i = 0; i < 10 && shown(); ++i) {
            if (!ClickWidget(tally->FindWidget("ID_OK"), "ID_OK"))
                break;
            RunUntil([&] { return !shown(); }, 30);
        }
        return RunUntil([&] { return !shown(); }, 3000) || Fail("the tally never closed");
    }
    bool ShopWaits()
    {
        return RunUntil([&] {
            return InShop() && Shop().GetState() == CShopScene::ss_main && Shop().GetPendingHints().empty();
        });
    }
    bool ClickWidget(const std::shared_ptr<quarn::AWidget>& widget, const std::string& id)
    {
        if (!widget || widget->IsClosed())
            return Fail(id + " is not shown");
        return Click(static_cast<int>(widget->GetLeft() + widget->GetWidth() / 2.0f),
            static_cast<int>(widget->GetTop() + widget->GetHeight() / 2.0f));
    }
    bool ClickInPanel(const std::string& id)
    {
        return ClickWidget(Shop().GetBottomPanel()->FindWidget(id), id);
    }

    // The plan's research button, its puzzle solved, the dialog's done button.
    bool Research(std::uint32_t index)
    {
        const std::string n = std::to_string(index);
        const std::string id = Epochs().GetConstructionId(index);
        if (!ClickInPanel("ID_GET_PLAN_" + n) || !Settled(CShopScene::ss_plan_build))
            return Fail("no plan dialog for " + id);
        CPlanBuildDialog& plan = *Shop().GetPlanBuildDialog();
        if (plan.GetCurConstructionId() != id || !plan.GetPuzzle())
            return Fail("the plan dialog shows another plan than " + id);
        if (!quarn::test::SolveByClicks(*this, plan))
            return Fail("the puzzle of " + id + " was not solved by clicks");
        const auto done = plan.FindWidget("ID_OK");
        if (!done || !RunUntil([&] {
                return !done->IsClosed() && plan.GetPuzzle()->GetState() == APuzzleWidget::STATE_FINISHED;
            }))
            return Fail("the puzzle of " + id + " never ended");
        if (!ClickWidget(done, "ID_OK") || !Settled(CShopScene::ss_main))
            return Fail("the plan dialog of " + id + " stayed");
        ++researched;
        return User().IsConstructionPlanReseached(id) || Fail(id + " was not researched");
    }
    // The buy button; the price is paid.
    bool Buy(std::uint32_t index)
    {
        const std::string id = Epochs().GetConstructionId(index);
        int price = 0;
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
            price += Epochs().GetConstructionResAmount(index, type);
        const int before = Purse();
        if (!ClickInPanel("ID_BUY_" + std::to_string(index)))
            return false;
        if (!RunUntil([&] { return User().IsConstructionBought(id); }, 10))
            return Fail(id + " was not bought");
        ++bought;
        return Purse() == before - price || Fail("the price of " + id + " was not paid");
    }
    // The next-level button, on until the level plays. A hint that comes
    // up over the shop takes the click; the player clicks again once it closed.
    bool NextLevel()
    {
        const auto playing
            = [&] { return game->GetState() == CGame::state_game && GameScene()->GetState() == gss_game; };
        for (int attempt = 0; attempt < 3 && !playing(); ++attempt) {
            if (!ShopWaits() || !ClickInPanel("ID_NEXT_LEVEL"))
                break;
            RunUntil([&] { return playing() || (InShop() && Shop().GetState() != CShopScene::ss_main); }, 60);
            RunUntil([&] { return playing() || (InShop() && Shop().GetState() == CShopScene::ss_main); });
        }
        return playing() || Fail("the next level did not start");
    }
    // The fanfares and fireworks, the dialog's OK, the epoch selector's
    // continue button, on until the next epoch's shop waits.
    bool CompleteEpoch()
    {
        const auto dialog = Shop().GetEpochCompleteDialog();
        if (!RunUntil([&] { return dialog->IsOpen(); }))
            return Fail("no epoch-complete dialog");
        if (!ClickWidget(dialog->FindWidget("ID_OK"), "ID_OK"))
            return false;
        const auto& selector = Dialogs()._epoch_selector;
        if (!RunUntil([&] { return selector->IsOpen() && Shop().GetStateRecord().GetCrossStep() == 71; }))
            return Fail("no epoch selector");
        return (ClickWidget(selector->FindWidget("ID_CONTINUE"), "ID_CONTINUE") && ShopWaits())
            || Fail("the next epoch's shop did not come");
    }

    // The plans the player can research and the constructions it can pay for,
    // each in turn, until the epoch is finished.
    bool ShopAsFarAsThePurseGoes()
    {
        for (std::uint32_t i = 0; i < Epochs().GetConstructionsCount() && !Shop().IsEpochFinished(); ++i) {
            const std::string id = Epochs().GetConstructionId(i);
            if (!User().IsConstructionPlanReseached(id) && Epochs().IsPlanAvail(i)) {
                if (!Research(i))
                    return false;
            }
            if (User().IsConstructionPlanReseached(id) && !User().IsConstructionBought(id)
                && Epochs().IsConstructionAvail(i)) {
                if (!Buy(i))
                    return false;
            }
        }
        return true;
    }

    // What is saved of the player's progress, as text to compare across runs.
    std::string Progress()
    {
        std::ostringstream out;
        out << "level " << User().GetLevel(GM_ADVENTURE, BD_NONE) << " completed "
            << User()._adv_n_completed_levels << " epoch " << User()._i_epoch << " scene "
            << static_cast<int>(User()._adv_cur_scene) << "\nresources";
        for (ResourceType type = RT_MONEY; type <= RT_LIVES; ++type)
            out << " " << User()._adv_resources[type]; // the menu has no mode's purse yet
        out << "\n";
        for (const auto& [id, state] : User()._city.constructions)
            out << id << " bought " << state.bought << " upgrade " << state.upgrade << "\n";
        for (std::uint32_t e = 0; e < Epochs().GetEpochsCount(); ++e) {
            for (const auto& desc : Epochs().GetEpoch(e).constructions)
                out << desc.id << " plan " << User().IsConstructionPlanReseached(desc.id) << "\n";
        }
        return out.str();
    }

    int earned = 0; // what the moves brought
    int levels_won = 0;
    int researched = 0;
    int bought = 0;
};

TEST(FirstEpoch, ANewPlayerBuildsTheFirstEpochAcrossARestart)
{
    TempDir dir;
    const std::string folder = dir.path();
    const auto run = [&folder](bool first_run, const std::function<bool(Player&)>& play) {
        return WaitForChild(RunInChild([&] {
            Player player(folder);
            if (!player.Start(first_run))
                return false;
            std::ofstream(folder + "/loaded.txt") << player.Progress();
            if (!play(player))
                return false;
            std::ofstream(folder + "/closed.txt") << player.Progress();
            std::ofstream(folder + "/counts.txt") << player.levels_won << " " << player.earned << " "
                                                  << player.researched << " " << player.bought << "\n";
            player.Quit();
            return true;
        }));
    };

    // The first run: a fresh adventure, its first level won, the shop visited,
    // the first construction researched and bought, the next level begun.
    ASSERT_EQ(run(true,
                  [](Player& player) {
                      if (player.User()._adv_is_started || player.User().GetConstructionBoughtCount() != 0)
                          return player.Fail("not a fresh player");
                      if (!player.PlayFromMenu("ID_PLAY") || !player.WinLevel())
                          return false;
                      return player.Research(0) && player.Buy(0) && player.NextLevel();
                  }),
        0);
    const std::string closed = dir.read("closed.txt");
    EXPECT_NE(closed.find("hut bought 1"), std::string::npos) << closed;
    // Levels won, what their moves earned, plans researched and constructions bought in a run.
    struct Counts {
        int levels = 0;
        int earned = 0;
        int researched = 0;
        int bought = 0;
    };
    const auto counts = [&dir] {
        Counts c;
        std::istringstream(dir.read("counts.txt")) >> c.levels >> c.earned >> c.researched >> c.bought;
        return c;
    };
    const Counts first = counts();
    EXPECT_EQ(first.levels, 1);
    EXPECT_GT(first.earned, 0) << "the moves on the board brought resources";
    EXPECT_EQ(first.researched, 1);
    EXPECT_EQ(first.bought, 1);

    // The second run loads that player, plays on and builds the rest of the
    // epoch, completes it into the next and starts the next level there.
    ASSERT_EQ(run(false,
                  [](Player& player) {
                      if (!player.PlayFromMenu("ID_PLAY"))
                          return player.Fail("the adventure did not resume");
                      for (int level = 0; level < 8 && player.User()._i_epoch == 0; ++level) {
                          if (!player.WinLevel())
                              return false;
                          if (!player.ShopAsFarAsThePurseGoes())
                              return false;
                          if (player.Shop().IsEpochFinished())
                              return player.CompleteEpoch() && player.NextLevel();
                          if (!player.NextLevel())
                              return false;
                      }
                      return player.Fail("the epoch was never completed");
                  }),
        0);
    EXPECT_EQ(dir.read("loaded.txt"), closed) << "the player loaded is the one closed";
    const std::string second = dir.read("closed.txt");
    for (const char* id : { "hut", "well", "field", "woodshed" }) {
        EXPECT_NE(second.find(std::string(id) + " bought 1"), std::string::npos) << id;
        EXPECT_NE(second.find(std::string(id) + " plan 1"), std::string::npos) << id;
    }
    EXPECT_NE(second.find("epoch 1 "), std::string::npos) << second;
    const Counts rest = counts();
    EXPECT_GE(rest.levels, 1);
    EXPECT_GT(rest.earned, 0);
    EXPECT_EQ(rest.researched, 3);
    EXPECT_EQ(rest.bought, 3);

    // A third start finds the player as the second closed it.
    ASSERT_EQ(run(false, [](Player&) { return true; }), 0);
    EXPECT_EQ(dir.read("loaded.txt"), second);
}

} // namespace
