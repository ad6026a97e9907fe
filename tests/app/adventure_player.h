#pragma once

// A new player of the adventure on the real game, headless: it looks at what
// the screen shows and does what a person would about it, one thing at a time
// and only by clicks and keys. It names itself in the first-run dialog, plays
// every level with the moves and habits of a simulated player (the careful or
// the casual one, who reads the board from the drawn frame's pixels) after its
// moment's thought, answers every dialog with the
// button a person presses, researches each plan
// by solving its puzzle with clicks, buys every construction as soon as the
// shop offers it and goes on to the next level. Nothing is credited, solved
// or won for it. Where it cannot go on (a level lost for good, nothing to buy
// for too long, a dialog that never closes) it stops and says why.
// What the casual player and the beginner take from the game rather than the
// picture: when the board has settled (AtRest: still, taking moves, and not
// counting down to the chips the game breaks on a board without a move),
// where the board's grid lies on the screen, what each picture means (the
// eye's legend), whether a swap went through (the game's move counter),
// whether a bonus is ready, took the click and which cells take it, and the
// scene in play with its dialogs and buttons, by their names and states.
#include "adventure_table.h"
#include "board_eye.h"
#include "careful_player.h"
#include "casual_player.h"
#include "child_process.h"
#include "puzzle_clicker.h"
#include "quarn/core/random.h"
#include "quarn/gui/widget.h"
#include "quarn/gui/widget_container.h"
#include "shop_run.h"
#include "velmora/board/gamefield/chips_field.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/intro_dialog.h"
#include "velmora/scenes/game/panels/bonus_game_panel.h"
#include "velmora/scenes/menu/add_user_dialog.h"
#include "velmora/scenes/menu/bottom_menu_panel.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/plan_build_dialog.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quarn::test {

class AdventurePlayer : public ShopRun {
public:
    // The casual player; the beginner is a casual player who looks longer and
    // takes one of the moves it sees at random one move in two.
    enum class Style { careful, casual, beginner };
    // Levels a player plays on without buying anything before giving up.
    static constexpr int k_most_levels_without_purchase = 4;
    // Plays of one level, the won one included, before giving up.
    static constexpr int k_most_tries = 3;
    // Seconds of a level with no move made before the player counts as stuck.
    static constexpr int k_most_seconds_without_move = 90;
    // Clicks on one dialog's button before it counts as never closing, and
    // the frames the player waits after each for it to close.
    static constexpr int k_most_clicks = 8;
    static constexpr int k_click_wait_frames = 90;

    explicit AdventurePlayer(const std::string& folder, Style style = Style::careful)
        : ShopRun(folder)
        , _folder(folder)
        , _player(style == Style::casual     ? static_cast<BoardPlayer*>(&_casual)
                  : style == Style::beginner ? static_cast<BoardPlayer*>(&_beginner)
                                             : &_careful)
    {
        if (style != Style::careful)
            _looker = static_cast<CasualPlayer*>(_player);
        think = _player->Think();
    }
    void TestBody() override { }

    // The program started into its main menu; in an empty save folder the
    // player is named in the first-run dialog on the way. The notes of the
    // run before come back from the folder.
    bool Start(const std::string& name)
    {
        SetUp();
        if (seed != 0)
            core::random_seed(static_cast<int>(seed));
        on_frame = nullptr; // every hint is answered by a click here
        if (!rest_watch)
            RunForTheLogic();
        LoadNotes();
        if (!EnterMenu())
            return Fail("the menu never came");
        for (int i = 0; i < 3000; ++i) {
            CMenuScene* menu = MenuDriver::Menu(*game);
            if (menu && menu->GetState() == CMenuScene::mss_main && !data::profiles->GetCurUser().empty())
                return true;
            if (menu && menu->GetState() == CMenuScene::mss_new_user && menu->GetNewUserDialog()->IsOpen()) {
                if (!NameThePlayer(*menu->GetNewUserDialog(), name))
                    return false;
                continue;
            }
            if (!AnswerDialog() && !Frame())
                return Fail("the program ended in the menu");
            if (!failure.empty())
                return false;
        }
        return Fail("the main menu never waited for the player");
    }
    // The window closed: the run's end saves every file; the notes are kept
    // in the folder for the next run.
    void Quit()
    {
        SaveNotes();
        game->PostRun();
        game.reset();
        TearDown();
    }

    // Plays on until done() holds: false, with the reason in failure, when
    // the player cannot go on.
    bool PlayUntil(const std::function<bool()>& done)
    {
        while (!done()) {
            if (!failure.empty() || !Act())
                return false;
        }
        return true;
    }

    // One look at the screen and what the player does about it.
    bool Act()
    {
        if (game->GetState() == CGame::state_shop)
            NoteHeld();
        if (AnswerDialog())
            return true;
        switch (game->GetState()) {
        case CGame::state_menu:
            return ActInMenu();
        case CGame::state_game:
            return ActInGame();
        case CGame::state_shop:
            return ActInShop();
        default:
            return Frame() || Fail("the program ended");
        }
    }

    // The adventure completed: the game-complete dialog was answered.
    bool AdventureCompleted() { return User()._adv_is_completed || User()._adv_was_completed; }
    bool InLevel() { return game->GetState() == CGame::state_game && GameScene()->GetState() == gss_game; }
    // In a level whose board stands still, waiting for a move.
    bool AtRest()
    {
        if (!InLevel())
            return false;
        const CGameField& field = *GameScene()->GetField();
        return field.IsFieldStable() && field.AreMovesEnabled() && !field.IsNoMovesTimerRunning();
    }
    // At rest with moves enough that the program brings the board back as it
    // was: a board saved with fewer has chips changed on loading to give it
    // more, as a fresh one does.
    bool AtRestToLeave()
    {
        return AtRest()
            && GameScene()->GetField()->GetAvailableMovesCount() >= CGameField::_s_min_moves_at_start;
    }
    bool InShopMain()
    {
        return InShop() && Shop().GetState() == CShopScene::ss_main && Shop().GetPendingHints().empty();
    }
    std::uint32_t Level() { return User().GetLevel(GM_ADVENTURE, BD_NONE); }

    // The chips of the board in play, a letter a type, to compare across a restart.
    std::string BoardPicture()
    {
        const CChipsField& chips = GameScene()->GetField()->Chips();
        std::string picture;
        for (std::uint32_t cell = 0; cell < chips.GetCellCount(); ++cell) {
            if (cell % static_cast<std::uint32_t>(chips.GetWidth()) == 0)
                picture += '\n';
            picture += !chips.IsActive(cell) ? '#'
                : chips.HasChip(cell)        ? static_cast<char>('a' + chips.GetChipType(cell) % 26)
                                             : '.';
        }
        return picture;
    }
    // What is saved of the player's progress, as text to compare across runs.
    std::string Progress()
    {
        std::ostringstream out;
        const CUser& user = User();
        out << "level " << user._adv_level << " completed " << user._adv_n_completed_levels << " epoch "
            << user._i_epoch << " scene " << static_cast<int>(user._adv_cur_scene) << " playing "
            << static_cast<int>(user._adv_playing_level_state) << "\nresources";
        for (ResourceType type = RT_MONEY; type <= RT_LIVES; ++type)
            out << " " << user._adv_resources[type];
        out << "\nprizes";
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
            out << " " << user._adv_prize_resources[type];
        out << "\n";
        for (const auto& [id, state] : user._city.constructions)
            out << id << " plan " << state.has_plan << " bought " << state.bought << "\n";
        return out.str();
    }

    // Says why the player stopped, once, for the test's output.
    bool Fail(const std::string& why)
    {
        if (failure.empty()) {
            failure = why + " (level " + std::to_string(Level()) + ", scene "
                + std::to_string(game->GetState()) + ")";
            std::fprintf(stderr, "player: %s\n", failure.c_str());
        }
        return false;
    }

    std::string failure;
    std::FILE* table = nullptr; // the adventure's table goes here when set
    std::uint32_t seed = 0; // deals the run's random numbers after start-up; 0 leaves the clock's
    int moves = 0; // moves made in this run
    int bonuses = 0; // bonuses used in this run
    int researched = 0; // plans researched in this run
    int bought = 0; // constructions bought in this run
    // Asked when a plan's puzzle has opened: true stops the player there,
    // paused, with the puzzle untouched.
    std::function<bool()> before_puzzle;
    bool paused = false;
    // Seconds the player looks at a settled board, and frames at a dialog that
    // asks something, before acting.
    float think = CarefulPlayer::k_think;
    int linger_frames = 0;

private:
    struct Answer {
        const char* dialog;
        const char* button;
    };
    // The button a person presses on each dialog that asks something.
    static constexpr Answer k_answers[] = {
        { "ID_ARROW_HINT", "ID_CONTINUE" },
        { "ID_INFO_HINT", "ID_OK" },
        { "ID_CITY_HINT", "ID_OK" },
        { "ID_GAME_MODE_HINT", "ID_OK" },
        { "ID_FACEBOOK_REWARD", "ID_OK" },
        { "ID_ADV_LEVEL_COMPLETE", "ID_OK" },
        { "ID_ADV_LIVES_LEFT", "ID_TAP" },
        { "ID_ADV_BUY_EXTRA_TIME", "ID_OK" },
        { "ID_ADV_MISERICORDE", "ID_OK" },
        { "ID_EPOCHCOMPLETEDIALOG", "ID_OK" },
        { "ID_SHOPCOMPLETEDIALOG", "ID_OK" },
        { "ID_BUILDWARNINGDIALOG", "ID_YES" },
        { "ID_GAME_COMPLETE", "ID_OK" },
        { "ID_EPOCH_SELECTOR", "ID_PLAY" },
        { "ID_EPOCH_SELECTOR", "ID_CONTINUE" },
    };
    // Dialogs that end the player's game.
    static constexpr const char* k_defeats[]
        = { "ID_ADV_GAME_OVER", "ID_GAMEFAILDIALOG", "ID_RESTART_FAIL_DIALOG" };

    // The open dialog of the current scene that asks the player something,
    // answered by a click on its button; false when none asks.
    bool AnswerDialog()
    {
        if (SceneRests())
            return false;
        auto* scene = dynamic_cast<AWidgetContainer*>(game->GetRegisteredScene(game->GetState()).get());
        if (!scene)
            return false;
        for (const char* id : k_defeats) {
            const auto dialog = MenuDriver::FindDeep(*scene, id);
            if (dialog && dialog->IsOpen())
                return Fail(std::string("the game was lost: ") + id);
        }
        if (const auto intro = Dialogs()._intro_dialog; intro && intro->IsOpen()) {
            // The intro is watched, with a click now and then to hurry it.
            if (++_intro_frames > 180 * 60)
                return Fail("the intro never ended");
            if (_intro_frames % 120 == 0) {
                const int x = static_cast<int>(intro->GetLeft() + intro->GetWidth() / 2.0f);
                const int y = static_cast<int>(intro->GetTop() + intro->GetHeight() / 2.0f);
                return Click(x, y) || Fail("the program ended");
            }
            return Frame() || Fail("the program ended");
        }
        for (const Answer& asks : k_answers) {
            const auto dialog = MenuDriver::FindDeep(*scene, asks.dialog);
            if (!dialog || !dialog->IsOpen())
                continue;
            auto* container = dynamic_cast<AWidgetContainer*>(dialog.get());
            const auto button = container ? MenuDriver::FindDeep(*container, ButtonFor(asks)) : nullptr;
            if (!button || !button->IsOpen() || !button->IsEnabled())
                continue;
            if (linger_frames > 0 && _lingered != dialog.get()) {
                _lingered = dialog.get();
                for (int i = 0; i < linger_frames; ++i) {
                    if (!Frame())
                        return Fail("the program ended");
                }
                return true;
            }
            Noticed(asks.dialog);
            return ClickOn(*button, asks.dialog);
        }
        return false;
    }
    // The button the player presses on the dialog: the table's, but an offer
    // of extra time is taken or turned down as the player's habit says, once
    // an offer.
    const char* ButtonFor(const Answer& asks)
    {
        if (std::string(asks.dialog) != "ID_ADV_BUY_EXTRA_TIME")
            return asks.button;
        if (!_offer_answer)
            _offer_answer = _player->BuysExtraTime() ? asks.button : "ID_CANCEL";
        return _offer_answer;
    }
    // A scene in its own waiting state shows no dialog that asks anything.
    bool SceneRests()
    {
        switch (game->GetState()) {
        case CGame::state_game:
            return GameScene()->GetState() == gss_game;
        case CGame::state_shop:
            return InShopMain();
        case CGame::state_menu:
            return MenuDriver::Menu(*game)->GetState() == CMenuScene::mss_main;
        default:
            return false;
        }
    }
    // A click on the widget's middle, then a moment's wait for it to close (a
    // dialog may cross to another page first, as the game-complete one does);
    // too many clicks on one thing and it never closes.
    bool ClickOn(const AWidget& widget, const std::string& what)
    {
        _clicks = what == _clicked ? _clicks + 1 : 1;
        _clicked = what;
        if (_clicks > k_most_clicks)
            return Fail(what + " never closed");
        const int x = static_cast<int>(widget.GetLeft() + widget.GetWidth() / 2.0f);
        const int y = static_cast<int>(widget.GetTop() + widget.GetHeight() / 2.0f);
        if (!Click(x, y))
            return Fail("the program ended");
        for (int i = 0; i < k_click_wait_frames && widget.IsOpen(); ++i) {
            if (!Frame())
                return Fail("the program ended");
        }
        return true;
    }
    bool ClickIn(AWidgetContainer& container, const std::string& id)
    {
        const auto widget = MenuDriver::FindDeep(container, id);
        if (!widget || !widget->IsOpen())
            return Fail(id + " is not on the screen");
        return ClickOn(*widget, id);
    }

    // What a dialog tells about the level being played, noted for the table.
    void Noticed(const std::string& dialog)
    {
        if (dialog == "ID_ADV_LEVEL_COMPLETE" && _row.level == Level()) {
            const LevelPlayStatistics& statistics = GameScene()->GetField()->Statistics();
            _row.used = statistics.time;
            _row.allowed = data::game::level->_play_time;
            _row.extra_time = static_cast<int>(statistics.n_extra_time_used);
        } else if (dialog == "ID_ADV_MISERICORDE" && _clicked != dialog) {
            Record("out of lives " + std::to_string(Level()));
        } else if (dialog == "ID_ADV_LIVES_LEFT" && _clicked != dialog) {
            ++_row.tries;
            if (_row.tries > k_most_tries)
                Fail("level " + std::to_string(Level()) + " was not won in " + std::to_string(k_most_tries)
                    + " tries");
        }
    }

    // The first-run dialog: the name typed, then OK.
    bool NameThePlayer(CAddUserDialog& dialog, const std::string& name)
    {
        for (const char c : name) {
            const char text[2] = { c, 0 };
            const auto key = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (std::tolower(c) - 'a'));
            if (!Frame({ Key(SDL_KEYDOWN, key), Text(text) }) || !Frame({ Key(SDL_KEYUP, key) }))
                return Fail("the program ended");
        }
        if (dialog.GetUserName() != core::ustring(name))
            return Fail("the name typed shows as another");
        return ClickIn(dialog, "ID_OK");
    }

    bool ActInMenu()
    {
        CMenuScene& menu = *MenuDriver::Menu(*game);
        if (menu.GetState() != CMenuScene::mss_main)
            return Frame() || Fail("the program ended");
        if (AdventureCompleted())
            return Fail("the adventure is over: nothing to play");
        return ClickIn(*menu.GetBottomPanel(), "ID_PLAY");
    }

    // On a still board, after a moment's thought, the player's move by
    // clicks; the row of the level starts with its first play.
    bool ActInGame()
    {
        if (!InLevel())
            return Frame() || Fail("the program ended");
        if (_row.level != Level())
            BeginRow();
        _offer_answer = nullptr;
        CGameField& field = *GameScene()->GetField();
        const bool idle = AtRest();
        _thought = idle ? _thought + k_frame : 0.0f;
        if (++_frames_without_move > k_most_seconds_without_move * 60)
            return Fail("no move for " + std::to_string(k_most_seconds_without_move) + " seconds of a level");
        if (idle && _watching_for_hint && ++_hint_watch % k_hint_look_frames == 0) {
            // Seeing no move, the player watches the board for the game's hint.
            DrawWhole();
            BoardPlayer::Choice hinted;
            if (_eye.SeeHint(BoardEye::BoardGrid(), hinted.first, hinted.second)) {
                _thought = 0.0f;
                _clicked.clear();
                Record("hint " + std::to_string(Level()) + " " + std::to_string(clock_ms));
                return MakeMove(field, hinted);
            }
        }
        if (!idle || _thought < think)
            return Frame() || Fail("the program ended");
        _thought = 0.0f;
        _clicked.clear();
        // A bonus at most between two moves: a bonus that recharges from
        // its own cascades (the mixer's) would otherwise be used for ever.
        if (_looker)
            LookAtTheBoard(field);
        const int used = bonuses;
        if (!_bonus_since_move && UseReadyBonus(field)) {
            _bonus_since_move = bonuses != used;
            return true;
        }
        BoardPlayer::Choice choice;
        if (!_player->Pick(field, choice)) {
            if (_looker && !_watching_for_hint) {
                _watching_for_hint = true;
                _hint_watch = 0;
                _eye.KeepStill();
            }
            return Frame() || Fail("the program ended");
        }
        return MakeMove(field, choice);
    }
    // The move by clicks on its cells, and what came of it.
    bool MakeMove(CGameField& field, const BoardPlayer::Choice& choice)
    {
        const bool missed = _looker && Missed(field, choice);
        const std::uint32_t made = field.GetMovesReported();
        for (const std::uint32_t cell :
            { choice.first, choice.second == k_none ? choice.first : choice.second }) {
            const auto at = data::game::level->CellToScrCenter(cell);
            if (!Click(static_cast<int>(at.x), static_cast<int>(at.y)))
                return Fail("the program ended");
            if (!InLevel())
                return true; // a hint came up over the board and took the click
        }
        const bool taken = field.GetMovesReported() != made
            || RunUntil([&] { return field.GetMovesReported() != made; }, 30);
        if (taken) {
            ++moves;
            _frames_without_move = 0;
            _bonus_since_move = false;
            _watching_for_hint = false;
        }
        if (_looker) {
            // The chips swapped back: the player saw the move come to nothing.
            _looker->Answered(choice, taken);
            Record("move " + std::to_string(Level()) + " " + std::to_string(clock_ms) + " "
                + (missed ? "1" : "0") + " " + (taken ? "1" : "0"));
        }
        return true;
    }

    // The casual player's look at the settled board: the moment drawn whole
    // and read from its pixels, the game's pictures learnt first where the
    // board's cells are of a new size.
    void LookAtTheBoard(CGameField& field)
    {
        _eye.Look([this] { DrawWhole(); }, _sight);
        _looker->See(_sight);
        // What the eye made of the board against the board itself, for the test.
        CarefulPlayer::Look(field, _truth);
        const CChipsField& chips = field.Chips();
        int cells = 0;
        int kinds = 0;
        int goals = 0;
        int ice = 0;
        int locks = 0;
        for (std::uint32_t cell = 0; cell < _truth.Cells() && _sight.Cells() == _truth.Cells(); ++cell) {
            if (!chips.IsActive(cell))
                continue;
            ++cells;
            kinds += _sight.Playing(cell) == _truth.Playing(cell) ? 1 : 0;
            goals += _sight.goals[cell] == _truth.goals[cell] ? 1 : 0;
            ice += _sight.ice[cell] == _truth.ice[cell] ? 1 : 0;
            locks += _sight.locks[cell] == _truth.locks[cell] ? 1 : 0;
        }
        Record("sight " + std::to_string(cells) + " " + std::to_string(kinds) + " " + std::to_string(goals)
            + " " + std::to_string(ice) + " " + std::to_string(locks));
    }
    // Whether the move falls short of the solver's best on the board as it
    // stands (beyond the spread of the solver's own dice), for the test.
    bool Missed(CGameField& field, const BoardPlayer::Choice& choice)
    {
        float best = 0.0f;
        float value = 0.0f;
        return _careful.Weigh(field, choice, best, value) && value < best - k_solver_spread;
    }
    static constexpr float k_solver_spread = 0.5f;

    // A bonus whose button shows ready is used at once, on the cell where it
    // breaks most of the goal: puzzle layers, then locks and ice. A player who
    // waits for a plain target puts it back where no such cell takes it, and
    // leaves it for the rest of the level.
    bool UseReadyBonus(CGameField& field)
    {
        const auto& panel = GameScene()->GetBonusPanel();
        if (!panel || !panel->IsOpen())
            return false;
        for (std::uint32_t bonus = 0; bonus < BgpBonusesCount; ++bonus) {
            const std::uint32_t slot = panel->GetSlotOfBonus(bonus);
            const auto button = panel->FindWidget("ID_BTN_0" + std::to_string(slot + 1));
            if (slot >= BgpBonusesCount || !User().IsBonusReady(bonus) || !button || !button->IsOpen()
                || !button->IsEnabled() || (_bonuses_not_taking & (1u << bonus)) != 0)
                continue;
            if (!ClickOn(*button, "a bonus"))
                return false;
            if (!field.Bonuses().HasSelectedBonus()) {
                // Taken at once, or the click found nothing there to take it.
                if (User().IsBonusReady(bonus) && !field.Bonuses().HasActiveBonuses())
                    _bonuses_not_taking |= 1u << bonus;
                else
                    ++bonuses;
                return true;
            }
            const CChipsField& chips = field.Chips();
            std::uint32_t best = k_none;
            std::uint32_t best_value = 0;
            // The casual player weighs the cells by what it saw of them.
            const bool by_sight = _looker && _sight.Cells() == chips.GetCellCount();
            for (std::uint32_t cell = 0; cell < chips.GetCellCount(); ++cell) {
                const std::uint32_t value = by_sight
                    ? 10 * _sight.goals[cell] + 4 * _sight.locks[cell] + 6 * _sight.ice[cell] + 1
                    : 10 * field.Tiles().GetPuzzlesLeft(cell) + 4 * chips.GetLocks(cell)
                        + 6 * chips.GetFreezes(cell) + 1;
                if (field.Bonuses().CanActivateBonus(cell) && (best == k_none || value > best_value)) {
                    best = cell;
                    best_value = value;
                }
            }
            // Nowhere to use it: the button again puts it back.
            if (best == k_none)
                return ClickOn(*button, "a bonus put back");
            if (best_value <= 1 && _player->WaitsForAPlainTarget()) {
                _bonuses_not_taking |= 1u << bonus;
                return ClickOn(*button, "a bonus put back");
            }
            ++bonuses;
            const auto at = data::game::level->CellToScrCenter(best);
            return Click(static_cast<int>(at.x), static_cast<int>(at.y)) || Fail("the program ended");
        }
        return false;
    }

    // In the shop waiting for the player: a plan it may research, a
    // construction it can pay for, or else the next level.
    bool ActInShop()
    {
        if (!InShopMain() || !Shop().GetBottomPanel()->IsOpen())
            return Frame() || Fail("the program ended");
        CBottomShopPanel& panel = *Shop().GetBottomPanel();
        for (std::uint32_t slot = 0; slot < 4; ++slot) {
            const std::string n = std::to_string(slot);
            const auto plan = panel.FindWidget("ID_GET_PLAN_" + n);
            if (plan && plan->IsOpen())
                return Research(slot);
            const auto buy = panel.FindWidget("ID_BUY_" + n);
            if (buy && buy->IsOpen())
                return Buy(slot);
        }
        const std::uint32_t level = Level();
        if (!ClickIn(panel, "ID_NEXT_LEVEL"))
            return false;
        if (!RunUntil([&] { return !InShopMain() || Level() != level; }, 120))
            return true; // a hint took the click
        return true;
    }
    bool Research(std::uint32_t slot)
    {
        const std::string id = Epochs().GetConstructionId(slot);
        if (!ClickIn(*Shop().GetBottomPanel(), "ID_GET_PLAN_" + std::to_string(slot)))
            return false;
        if (!Settled(CShopScene::ss_plan_build))
            return true; // a hint took the click; the player looks again
        CPlanBuildDialog& plan = *Shop().GetPlanBuildDialog();
        if (!RunUntil([&] { return plan.IsOpen(); }, k_crossing_frames))
            return Fail("the plan of " + id + " never opened");
        if (before_puzzle && before_puzzle()) {
            paused = true;
            return true;
        }
        if (!SolveByClicks(*this, plan))
            return Fail("the puzzle of " + id + " was not solved");
        const auto done = plan.FindWidget("ID_OK");
        if (!done || !RunUntil([&] { return done->IsOpen(); }))
            return Fail("the plan of " + id + " offers no way on");
        if (!ClickOn(*done, "the plan's OK") || !Settled(CShopScene::ss_main))
            return Fail("the plan dialog of " + id + " stayed");
        if (!User().IsConstructionPlanReseached(id))
            return Fail(id + " was not researched");
        ++researched;
        return true;
    }
    bool Buy(std::uint32_t slot)
    {
        const std::string id = Epochs().GetConstructionId(slot);
        if (!ClickIn(*Shop().GetBottomPanel(), "ID_BUY_" + std::to_string(slot)))
            return false;
        if (!RunUntil([&] { return User().IsConstructionBought(id); }, 10))
            return Fail(id + " was offered and not bought");
        ++bought;
        _row.bought += (_row.bought.empty() ? "" : ",") + id;
        Record("bought " + id + " " + std::to_string(User()._adv_n_completed_levels));
        return true;
    }

    // What the player holds on coming into the shop after the level, before
    // anything is bought there: the last shop builds the city's crowning
    // constructions by itself, before the player is asked anything.
    void NoteHeld()
    {
        if (_row.level == 0 || _row.level != Level() || _row_in_shop)
            return;
        _row_in_shop = true;
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
            _row.held[type - RT_MONEY] = User().GetResource(type);
    }

    // The table's row of a level: the one before ends once this one begins.
    void BeginRow()
    {
        if (_row.level != 0)
            EndRow();
        _row = {};
        _row.level = Level();
        _row_in_shop = false;
        _bonuses_not_taking = 0;
        _frames_without_move = 0;
        _bonus_since_move = false;
        _watching_for_hint = false;
    }
    void EndRow()
    {
        CUser& user = User();
        if (!_row_in_shop) {
            for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
                _row.held[type - RT_MONEY] = user.GetResource(type);
        }
        _waited = _row.bought.empty() ? _waited + 1 : 0;
        _row.waited = _waited;
        _row.next = AdventureTable::NextPrice(user, Epochs());
        _row.lives = user._adv_resources[RT_LIVES];
        _row.epoch = user._i_epoch;
        if (table)
            AdventureTable::Print(table, _row);
        Record("won " + std::to_string(_row.level) + " " + std::to_string(_row.tries));
        if (_waited > k_most_levels_without_purchase && !user.IsBuiltAllEpochs())
            Fail("nothing could be bought for " + std::to_string(_waited) + " levels");
    }

public:
    // The last row, once the game is complete.
    void EndTable()
    {
        if (_row.level != 0)
            EndRow();
        _row = {};
    }

private:
public:
    // What the player did that a test holds it to, a line a thing, kept in the
    // folder across runs of the program: "bought ID LEVELS" (the levels won
    // by then), "won LEVEL TRIES" and "out of lives LEVEL".
    static std::string RecordPath(const std::string& folder) { return folder + "/player-record.txt"; }

private:
    void Record(const std::string& line) const
    {
        std::ofstream(RecordPath(_folder), std::ios::app) << line << "\n";
    }

    // What the player keeps in mind across a restart of the program.
    std::string NotesPath() const { return SaveFolder() + "player-notes.txt"; }
    void SaveNotes() const
    {
        std::ofstream out(NotesPath());
        out << _row.level << " " << _row.tries << " " << _row.held[0] << " " << _row.held[1] << " "
            << _row.held[2] << " " << _row.held[3] << " " << _row.used << " " << _row.allowed << " "
            << _row.extra_time << " " << _row_in_shop << " " << _waited << " "
            << (_row.bought.empty() ? "-" : _row.bought) << "\n";
    }
    void LoadNotes()
    {
        std::ifstream in(NotesPath());
        std::string ids;
        if (in >> _row.level >> _row.tries >> _row.held[0] >> _row.held[1] >> _row.held[2] >> _row.held[3]
            >> _row.used >> _row.allowed >> _row.extra_time >> _row_in_shop >> _waited >> ids)
            _row.bought = ids == "-" ? "" : ids;
    }

    std::string _folder;
    CarefulPlayer _careful;
    CasualPlayer _casual;
    CasualPlayer _beginner { CasualPlayer::k_beginner_think, CasualPlayer::k_beginner_offhand_move_one_in };
    BoardPlayer* _player; // one of the three
    CasualPlayer* _looker = nullptr; // the casual player or the beginner, who play from what they see
    BoardEye _eye;
    BoardSight _sight; // what the casual player saw of the board
    BoardSight _truth; // the board itself, to score the eye against
    AdventureTableRow _row;
    bool _row_in_shop = false;
    int _waited = 0;
    float _thought = 0.0f;
    std::string _clicked;
    int _clicks = 0;
    int _intro_frames = 0;
    const AWidget* _lingered = nullptr; // the dialog last looked at before answering
    int _frames_without_move = 0; // in the level being played
    std::uint32_t _bonuses_not_taking = 0; // bonuses whose button took no click this level
    bool _bonus_since_move = false; // a bonus used since the last move
    // Having seen no move, the player watches for the game's hint, a look every few frames.
    bool _watching_for_hint = false;
    int _hint_watch = 0;
    static constexpr int k_hint_look_frames = 15;
    const char* _offer_answer = nullptr; // the button chosen for the offer of extra time on the screen
};

// One run of the program in a process of its own over the folder, as a
// player starts it, plays and closes it: the progress the run loaded and the
// one it closed with are written to "loaded.txt" and "closed.txt" in the
// folder. The process's exit code: 0 when play went as it should.
// One start of the program, to its end; a seed other than 0 deals its random
// numbers (the boards, the player's dice) from there. It runs without a sound
// device, so that a seed plays the same way however loaded the machine is.
inline int PlayOneRun(const std::string& folder, const std::function<bool(AdventurePlayer&)>& play,
    AdventurePlayer::Style style = AdventurePlayer::Style::careful, std::uint32_t seed = 0)
{
    return WaitForChild(RunInChild([&] {
        AdventurePlayer player(folder, style);
        player.seed = seed;
        player.silent = true;
        player.table = stdout;
        if (!player.Start("Ann"))
            return false;
        std::ofstream(folder + "/loaded.txt") << player.Progress();
        const bool played = play(player);
        std::ofstream(folder + "/closed.txt") << player.Progress();
        player.Quit();
        return played;
    }));
}

} // namespace quarn::test
