// What a run keeps for the next process: the first player the menu made, a
// level won, a level left mid-play (its board, statistics and clock).
#include "child_process.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/store.h"
#include "save_folder_run.h"
#include "temp_dir.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/arrow_hint_dialog.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/info_hint_dialog.h"
#include "velmora/scenes/common/panels/blitz_top_panel.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_cup_gain_dialog.h"
#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/game_complete_dialog.h"
#include "velmora/scenes/shop/shop_scene.h"
#include "won_level.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using quarn::test::RunInChild;
using quarn::test::TempDir;
using quarn::test::WaitForChild;

// One process of the game on a save folder shared between processes.
class Process : public quarn::test::SaveFolderRun {
public:
    using SaveFolderRun::SaveFolderRun;

    // From the menu into the mode (the adventure by default), the first
    // tutorial hints closed as they come.
    bool Play(const char* button = "ID_PLAY")
    {
        on_frame = [this] {
            CGameScene* scene = GameScene();
            if (scene && scene->GetState() == gss_hint && scene->GetHintDialog())
                scene->GetHintDialog()->SetResult(2);
        };
        return PlayFromMenu(button);
    }
    // Into the menu, with a player named Ann made and chosen.
    bool StartAsAnn()
    {
        return StartToMenu() && data::profiles->AddUser("Ann", false) && data::profiles->SetCurUser("Ann");
    }
    CGameField& Field() { return *GameScene()->GetField(); }
    // Where play stands, for a step that did not come.
    std::string Where()
    {
        const CGameScene& scene = *GameScene();
        std::ostringstream out;
        out << " (scene state " << scene.GetState() << ", board "
            << (Field().IsFieldStable() ? "still" : "moving") << ", moves "
            << (Field().AreMovesEnabled() ? "taken" : "refused") << ", selected cell "
            << Field().GetSelectedCell() << ", hints queued " << scene._hints_to_show.size() << ")";
        return out.str();
    }
    // The player closes the window: the run's end saves every file.
    bool Close()
    {
        game->PostRun();
        game.reset();
        TearDown();
        return true;
    }
    CShopScene* Shop() { return dynamic_cast<CShopScene*>(game->GetCurrentScene().get()); }
    // The shop waits for the player, its first-visit hint closed as it comes.
    bool ShopWaits()
    {
        CShopScene* shop = Shop();
        if (shop && shop->GetState() == CShopScene::ss_hint && shop->GetHintDialog())
            shop->GetHintDialog()->SetResult(2);
        return shop && shop->GetState() == CShopScene::ss_main && shop->GetPendingHints().empty();
    }
    // The board, its statistics and the clock, as text to compare.
    std::string Level()
    {
        std::string board;
        LevelPlayStatistics statistics;
        Field().SaveLevel(board, statistics);
        const CPlayTimer& timer = GameScene()->_cur_level->play_timer;
        std::ostringstream out;
        out << board << "\nmatches " << statistics.n_matches << " time " << statistics.time << " left "
            << statistics.time_left << "\ntimer " << timer._time_max << " " << timer._time_left << " "
            << timer._play_time << "\n";
        return out.str();
    }
};

// A level left mid-play comes back as it was: with the window closed, or
// with the program killed (SIGKILL) just as the box of a trophy won on the
// board comes up, the trophy with it.
TEST(GameSceneSave, ALevelLeftMidPlayComesBackInTheNextProcessAsItWas)
{
    const struct {
        const char* name;
        const char* trophy; // won once the moves are played; null: none, the window closed
    } ends[] = {
        { "the window closed", nullptr },
        { "killed as the box of a trophy won on the board comes up", "TROPHY_PUZZLE_SOLVER" },
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        TempDir dir;
        const std::string folder = dir.path();
        // The level as text, and whether the player holds the trophy.
        const auto state = [&end](Process& run) {
            return run.Level()
                + (end.trophy ? "trophy " + std::to_string(data::user->HasTrophy(end.trophy)) + "\n" : "");
        };
        const pid_t saver = RunInChild([&folder, &end, &state] {
            Process run(folder);
            run.SetUp();
            std::ofstream step(folder + "/step.txt");
            const auto failed = [&step](const std::string& what) {
                step << what;
                return false;
            };
            if (!run.StartAsAnn())
                return failed("to the menu with Ann");
            // A move, then play on until the board stands still with the clock run.
            // A board short of the moves a level starts with is recoloured as it
            // loads, so moves go on until the board offers enough.
            if (!run.Play())
                return failed("into the adventure's level");
            for (int played = 0;
                 played == 0 || run.Field().GetAvailableMovesCount() < CGameField::_s_min_moves_at_start;
                 ++played) {
                const std::string move = "move " + std::to_string(played + 1);
                if (played == 20)
                    return failed("20 moves, the board still short of moves");
                // A rule's hint coming up as the cells are clicked takes the
                // clicks: the move is played again once it has closed.
                const std::uint32_t matches = run.Field().Statistics().n_matches;
                if (!run.ClickAMove())
                    return failed(move + " played" + run.Where());
                if (!run.RunUntil([&] {
                        return run.Field().Statistics().n_matches > matches && run.Field().IsFieldStable();
                    }))
                    return failed(move + " matched and the board still" + run.Where());
            }
            if (!end.trophy) {
                std::ofstream(folder + "/before.txt") << state(run);
                return run.Close();
            }
            // The rule's actions run as its condition would have them: the
            // trophy, then its box once the board stands still.
            data::user_events->CheatStartEvent(end.trophy);
            // The box the crossing to the trophy's hint opens (a box before it may still be going).
            const auto shows_trophy = [&run, &end] {
                const CGameScene& scene = *run.GameScene();
                const auto& box = scene.GetHintDialog();
                return scene.IsRunningCross(&CGameScene::CrossGameToHint) && box
                    && box->GetViewState() != quarn::view_closed && !scene._hints_to_show.empty()
                    && data::user_events
                           ->GetHintToShow(static_cast<std::uint32_t>(scene._hints_to_show.front()))
                           .event_id
                    == end.trophy;
            };
            if (!run.RunUntil(shows_trophy))
                return failed("the trophy's box up");
            std::ofstream(folder + "/before.txt") << state(run);
            ::kill(::getpid(), SIGKILL);
            return false;
        });
        ASSERT_EQ(WaitForChild(saver), end.trophy ? -1 : 0)
            << "-1: killed; failed at " << dir.read("step.txt");

        const pid_t loader = RunInChild([&folder, &state] {
            Process run(folder);
            run.SetUp();
            if (!run.StartToMenu())
                return false;
            std::ofstream after(folder + "/after.txt");
            if (data::profiles->GetCurUser() != "Ann")
                after << "no player Ann";
            else if (!data::user->HasPlayingLevel(GM_ADVENTURE, BD_NONE))
                after << "no level in progress";
            else if (!run.Play())
                return false;
            else
                after << state(run);
            run.TearDown();
            return true;
        });
        ASSERT_EQ(WaitForChild(loader), 0);

        const std::string before = dir.read("before.txt");
        ASSERT_NE(before.find("matches "), std::string::npos);
        EXPECT_EQ(before.find("matches 0 "), std::string::npos) << "the first process played a move";
        EXPECT_EQ(before.find("trophy 0"), std::string::npos) << "the trophy was not won";
        EXPECT_EQ(dir.read("after.txt"), before);
    }
}

// Where a won level's box leads and what the win gave, as text: the level,
// the shop or its board, and the adventure's counters (with what the level
// won and has not yet added to them when pending) or the blitz run's wins and
// cup.
std::string WonLevelText(int mode, std::uint32_t level, bool shop, const std::string& cup, bool pending)
{
    const CUser& user = *data::user;
    std::ostringstream out;
    out << "level " << level << (shop ? " in the shop" : " on its board");
    if (mode == GM_ADVENTURE) {
        out << ", counters";
        bool unadded = false;
        for (ResourceType type = RT_MONEY; type <= RT_LIVES; ++type) {
            const int bonus = user._adv_level_bonus_resources[type];
            out << " " << user._adv_resources[type] + (pending ? bonus : 0);
            unadded = unadded || bonus != 0;
        }
        if (unadded && !pending)
            out << ", a bonus not yet added";
    } else if (mode == GM_BLITZ) {
        const CUser::BlitzData& run = user._blz_data[user._blz_difficulty];
        out << ", wins " << run.n_wins << ", cup " << (cup.empty() ? "none" : cup);
    }
    return out.str();
}

// A won level's box finds on disk where answering it leads and what the win
// gave: a run whose window is closed at the box, or that is killed (SIGKILL)
// as the box comes up, goes on in the next process in the shop or on the next
// board, with the level's bonus added and the blitz cup in colour.
TEST(GameSceneSave, AWonLevelGoesOnInTheNextProcessWhereItsBoxLed)
{
    const struct {
        const char* name;
        const char* button; // the mode's play button in the menu
        void (*arrange)(CUser&);
        bool shop; // else the next board
    } rows[] = {
        { "the adventure's tally before the city is built", "ID_PLAY", nullptr, true },
        { "the adventure's tally with every epoch built", "ID_PLAY",
            [](CUser& user) { quarn::test::BuildAllEpochs(user); }, false },
        { "a blitz cup", "ID_PLAY_BLITZ",
            [](CUser& user) {
                quarn::test::OneWinShortOfCup(user, true);
                CUser::BlitzData& run = user._blz_data[user._blz_difficulty];
                run.level = run.n_wins + 1;
            },
            false },
        { "the extras' level complete", "ID_PLAY_EXTRAS", nullptr, false },
    };
    const struct {
        const char* name;
        bool kill;
    } ends[] = { { "the window closed at the box", false }, { "killed as the box comes up", true } };
    for (const auto& row : rows) {
        for (const auto& end : ends) {
            SCOPED_TRACE(std::string(row.name) + ", " + end.name);
            TempDir dir;
            const std::string folder = dir.path();
            const pid_t saver = RunInChild([&folder, &row, &end] {
                Process run(folder);
                run.SetUp();
                run.RunForTheLogic();
                std::ofstream step(folder + "/step.txt");
                const auto failed = [&step](const char* what) {
                    step << what;
                    return false;
                };
                if (!run.StartAsAnn())
                    return failed("to the menu with Ann");
                if (!run.Play(row.button) || !run.Idle())
                    return failed("into the mode's level");
                CUser& user = *data::user;
                const int mode = user.GetGameMode();
                if (row.arrange)
                    row.arrange(user);
                const std::uint32_t level = user.GetLevel(mode, BD_NONE);
                CGameScene& scene = *run.GameScene();
                quarn::CGuiDialogEx* box = nullptr;
                if (mode == GM_ADVENTURE)
                    box = scene.GetAdventureLevelCompleteDialog().get();
                else if (mode == GM_BLITZ)
                    box = scene.GetBlitzCupGainDialog().get();
                else
                    box = scene.GetExtrasLevelCompleteDialog().get();
                quarn::test::WinByDebugKey(scene);
                if (!box || !run.RunUntil([box] { return box->GetViewState() != quarn::view_closed; }, 6000))
                    return failed("the box up");
                const std::uint32_t wins = user._blz_data[user._blz_difficulty].n_wins;
                std::ofstream(folder + "/before.txt") << WonLevelText(mode, row.shop ? level : level + 1,
                    row.shop, mode == GM_BLITZ ? data::game::blitz->GetCupId(wins) : "", true);
                if (end.kill)
                    ::kill(::getpid(), SIGKILL);
                return run.Close();
            });
            ASSERT_EQ(WaitForChild(saver), end.kill ? -1 : 0)
                << "-1: killed; failed at " << dir.read("step.txt");

            const pid_t loader = RunInChild([&folder, &row] {
                Process run(folder);
                run.SetUp();
                run.RunForTheLogic();
                if (!run.StartToMenu() || data::profiles->GetCurUser() != "Ann")
                    return false;
                CUser& user = *data::user;
                // The adventure's play button where the player left it, as it stands.
                const bool adventure = std::string(row.button) == "ID_PLAY";
                const std::string text = [&] {
                    if (!run.PressMenuButton(adventure ? "ID_PLAY_ON" : row.button))
                        return std::string("the menu not left");
                    if (!run.RunUntil([&run] {
                            return run.game->GetState() == CGame::state_shop
                                || (run.game->GetState() == CGame::state_game
                                    && run.GameScene()->GetState() == gss_game);
                        }))
                        return std::string("neither in the shop nor on a board");
                    const bool shop = run.game->GetState() == CGame::state_shop;
                    const int mode = user.GetGameMode();
                    const auto* panel
                        = dynamic_cast<const CBlitzTopPanel*>(run.GameScene()->GetTopPanel().get());
                    return WonLevelText(mode, user.GetLevel(mode, BD_NONE), shop,
                        !shop && panel ? panel->GetCup() : "", false);
                }();
                std::ofstream(folder + "/after.txt") << text;
                run.TearDown();
                return true;
            });
            ASSERT_EQ(WaitForChild(loader), 0);
            EXPECT_EQ(dir.read("after.txt"), dir.read("before.txt"));
        }
    }
}

// The game-complete box finds the adventure complete on disk: a run killed
// (SIGKILL) as the box comes up in the shop has the game complete in the next
// process.
TEST(GameSceneSave, TheGameCompleteBoxFindsTheAdventureCompleteInTheNextProcess)
{
    TempDir dir;
    const std::string folder = dir.path();
    const pid_t saver = RunInChild([&folder] {
        Process run(folder);
        run.SetUp();
        if (!run.StartAsAnn() || !run.LeaveMenu("ID_SHOP")
            || !run.RunUntil([&run] { return run.ShopWaits(); }))
            return false;
        run.Shop()->OnEvent(CShopScene::k_event_debug_key, quarn::core::param(66), quarn::core::param(0));
        if (!run.RunUntil([&run] {
                const auto& box = run.Shop()->GetGameCompleteDialog();
                return box && box->GetViewState() != quarn::view_closed;
            }))
            return false;
        ::kill(::getpid(), SIGKILL);
        return false;
    });
    ASSERT_EQ(WaitForChild(saver), -1) << "-1: killed";

    const pid_t loader = RunInChild([&folder] {
        Process run(folder);
        run.SetUp();
        if (!run.StartToMenu() || data::profiles->GetCurUser() != "Ann")
            return false;
        std::ofstream(folder + "/after.txt")
            << "started " << data::user->_adv_is_started << ", completed " << data::user->_adv_is_completed;
        run.TearDown();
        return true;
    });
    ASSERT_EQ(WaitForChild(loader), 0);
    EXPECT_EQ(dir.read("after.txt"), "started 0, completed 1");
}

// A board in progress is outside input when it is read back: its text, cut
// short or garbled while the profile around it reads, starts the level afresh
// with a logged line instead of ending the program, and the damaged text
// leaves the player's record.
TEST(GameSceneSave, ADamagedSavedBoardStartsTheLevelAfresh)
{
    TempDir dir;
    const std::string folder = dir.path();
    const pid_t saver = RunInChild([&folder] {
        Process run(folder);
        run.SetUp();
        return run.StartToMenu() && run.Play() && run.Close();
    });
    ASSERT_EQ(WaitForChild(saver), 0);

    const struct {
        const char* name;
        std::string (*damage)(const std::string& board);
    } cases[] = {
        { "cut short", [](const std::string& board) { return board.substr(0, board.size() / 2); } },
        { "no XML", [](const std::string&) { return std::string("\x7f<Level><Field width=\"8\"<<"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t loader = RunInChild([&folder, &c] {
            Process run(folder);
            run.SetUp();
            if (!run.StartToMenu() || !data::user->HasPlayingLevel(GM_ADVENTURE, BD_NONE))
                return false;
            std::string& saved = run.game->GetGameScene()._levels[CGameScene::ls_adventure].level;
            if (saved.find("<Cell") == std::string::npos)
                return false;
            saved = c.damage(saved);
            const std::string damaged = saved;
            if (!run.Play())
                return false;
            std::string board;
            LevelPlayStatistics statistics;
            const std::string log
                = quarn::test::ReadDiskFile(std::string(quarn::kernel::store->GetFolder()) + "log.html");
            std::ofstream(folder + "/result.txt")
                << (run.Field().SaveLevel(board, statistics) && board.find("<Cell") != std::string::npos
                           ? "a board"
                           : "no board")
                << (log.find("cannot be read; the level starts afresh") != std::string::npos ? ", logged"
                                                                                             : ", not logged")
                << (run.GameScene()->_cur_level->level == damaged ? ", damage kept" : "");
            run.TearDown();
            return true;
        });
        ASSERT_EQ(WaitForChild(loader), 0);
        EXPECT_EQ(dir.read("result.txt"), "a board, logged");
    }
}

// The program's first run on an empty save folder: the menu makes the first
// player, who wins the first adventure level and goes on from the shop to the
// second; the window is closed. The next run opens on that player, asking for
// none, at the second level.
TEST(GameSceneSave, TheFirstPlayerAndTheLevelWonAreThereInTheNextProcess)
{
    TempDir dir;
    const std::string folder = dir.path();
    const auto player = [] {
        return data::profiles->GetCurUser() + " level "
            + std::to_string(data::user->GetLevel(GM_ADVENTURE, BD_NONE));
    };
    const pid_t first = RunInChild([&folder, &player] {
        Process run(folder);
        run.SetUp();
        if (!run.StartToMenu() || data::profiles->GetUsersCount() != 1 || !run.Play())
            return false;
        // Won by the debug key the top panels' buttons send; the tally, whose
        // opening waits for a sample played in real time, is closed once open,
        // and the shop leads on to the next level.
        if (!run.RunUntil(
                [&run] {
                    CGameScene* scene = run.GameScene();
                    if (run.game->GetState() == CGame::state_game && scene->GetState() == gss_game)
                        scene->OnEvent(
                            CGameScene::k_event_debug_key, quarn::core::param(0x43), quarn::core::param(0));
                    const auto& tally = scene->GetAdventureLevelCompleteDialog();
                    if (tally && tally->GetViewState() == quarn::view_open)
                        tally->SetResult(2);
                    return run.ShopWaits();
                },
                30000))
            return false;
        run.Shop()->GetBottomPanel()->SetResult(CBottomShopPanel::k_result_next_level);
        if (!run.RunUntil([&run] { return run.game->GetState() == CGame::state_game; }))
            return false;
        std::ofstream(folder + "/first.txt") << player();
        return run.Close();
    });
    ASSERT_EQ(WaitForChild(first), 0);

    const pid_t next = RunInChild([&folder, &player] {
        Process run(folder);
        run.SetUp();
        bool asked = false;
        if (!run.StartAsNextRun(asked))
            return false;
        std::ofstream(folder + "/next.txt") << player() << (asked ? " asked for a player" : "");
        run.TearDown();
        return true;
    });
    ASSERT_EQ(WaitForChild(next), 0);

    const std::string won = dir.read("first.txt");
    EXPECT_NE(won.find(" level 2"), std::string::npos) << won;
    EXPECT_EQ(dir.read("next.txt"), won);
}

// A new player ticks "Skip the tutorial" in the first hint of level one and
// goes on: no tutorial shows for the rest of the level, through moves and the
// idle wait that brings the move hint, nor in the next process, which comes
// back to the same level.
TEST(GameSceneSave, ASkippedTutorialStaysSkippedInThisRunAndTheNext)
{
    TempDir dir;
    const std::string folder = dir.path();
    // Moves and an idle spell longer than the board's wait for its move hint;
    // the tutorial steps that open meanwhile (the arrow hints and the move
    // hint's first page) are counted, and every hint is closed.
    const auto play_on = [](Process& run, int& tutorials) {
        run.on_frame = [&run, &tutorials] {
            CGameScene* scene = run.GameScene();
            const auto& hint = scene ? scene->GetHintDialog() : nullptr;
            if (!hint || scene->GetState() != gss_hint)
                return;
            const CCommonDialogs& dialogs = *run.game->GetCommonDialogs();
            if (hint == dialogs._arrow_hint
                || (hint == dialogs._info_hint
                    && hint->GetWidget<quarn::CGuiPageControl>("ID_HINTS")->GetPageIndex() == 0))
                ++tutorials;
            hint->SetResult(2);
        };
        for (int move = 0; move < 3; ++move) {
            if (!run.ClickAMove())
                return false;
        }
        for (int frame = 0; frame < 600; ++frame) {
            if (!run.Frame())
                return false;
        }
        return true;
    };
    const pid_t first = RunInChild([&folder, &play_on] {
        Process run(folder);
        run.SetUp();
        if (!run.StartToMenu() || !run.PlayFromMenu("ID_PLAY")
            || !run.RunUntil([&run] { return run.GameScene()->GetState() == gss_hint; }, 600))
            return false;
        const auto& hint = run.GameScene()->GetHintDialog();
        const auto skip = hint ? hint->FindWidget("ID_SKIP") : nullptr;
        const auto go_on = hint ? hint->FindWidget("ID_CONTINUE") : nullptr;
        if (!skip || !go_on || !run.RunUntil([&hint] { return hint->IsOpen(); }, 600))
            return false;
        for (const auto& widget : { skip, go_on }) {
            if (!run.Click(static_cast<int>(widget->GetLeft() + widget->GetWidth() / 2),
                    static_cast<int>(widget->GetTop() + widget->GetHeight() / 2)))
                return false;
        }
        if (!run.RunUntil([&run] { return run.GameScene()->GetState() == gss_game; }, 600))
            return false;
        int hints = 0;
        if (!play_on(run, hints))
            return false;
        std::ofstream(folder + "/first.txt") << "tutorials after the skip " << hints;
        return run.Close();
    });
    ASSERT_EQ(WaitForChild(first), 0);

    const pid_t next = RunInChild([&folder, &play_on] {
        Process run(folder);
        run.SetUp();
        int hints = 0;
        if (!run.StartToMenu() || !data::user->HasPlayingLevel(GM_ADVENTURE, BD_NONE)
            || !run.PlayFromMenu("ID_PLAY") || !play_on(run, hints))
            return false;
        std::ofstream(folder + "/next.txt") << "tutorials " << hints;
        run.TearDown();
        return true;
    });
    ASSERT_EQ(WaitForChild(next), 0);

    EXPECT_EQ(dir.read("first.txt"), "tutorials after the skip 0");
    EXPECT_EQ(dir.read("next.txt"), "tutorials 0");
}

} // namespace
