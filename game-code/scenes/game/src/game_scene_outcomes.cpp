// The game scene's crossings of a level's result: a won level recorded and
// shown by the mode's dialog, a lost one offered extra time, a life, a replay
// or the way out. Each runs once a frame as the common crossings do.
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/os.h"
#include "quarn/systems/media.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_event_hint_data.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/panels/blitz_top_panel.h"
#include "velmora/scenes/common/panels/game_top_panel.h"
#include "velmora/scenes/game/dialogs/adventure_buy_extra_time_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_lives_left_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_misericorde_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_cup_gain_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/extras_game_complete_dialog.h"
#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/extras_try_again_dialog.h"
#include "velmora/scenes/game/dialogs/level_result_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_fail_dialog.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/game/panels/bonus_game_panel.h"
#include "velmora/scenes/game/panels/time_game_panel.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/crossing_steps.h"
#include "velmora/widgets/screen_fader.h"

using namespace quarn;
using namespace crossing_steps;

namespace {

// The answers the crossings compare a dialog's code with. A code that none of a step's branches
// names leaves the crossing on that step, to ask again on the next frame.
constexpr int k_ok = 2;
constexpr int k_decline = 3;
constexpr int k_to_menu = 4;
constexpr int k_replay = 5;

// A dialog the content left out answers as if its only way on was taken, so
// that no crossing waits for it.
int Answer(AResultable* dialog, int missing)
{
    return dialog ? Take(dialog) : missing;
}

// This and the three helpers below let a crossing keep its order of steps when a dialog or panel
// is null: the call is skipped and the step still moves on.
void OpenIf(AWidget* widget)
{
    if (widget)
        widget->Open();
}

void CloseIf(AWidget* widget)
{
    if (widget)
        widget->Close();
}

void InstantCloseIf(AWidget* widget)
{
    if (widget)
        widget->InstantClose();
}

void FinishClosingIf(AWidget* widget)
{
    if (widget)
        widget->FinishClosing();
}

void LogWithLevel(const char* name, const std::string& level)
{
    analytics_utils::LogEvent(name, { { "level", level } });
}

void SaveProfile()
{
    if (data::profiles.avail())
        data::profiles->SaveCurUser();
}

std::uint32_t LevelsCount(int mode)
{
    // A count of 0 without the common data makes every win the last one: SettleWonLevel then takes
    // the shop branch in the adventure and the ending branch in the extras.
    return data::game::common.avail() ? data::game::common->GetLevelsCount(mode) : 0;
}

// The medal of the player's best entry in the tourney level's chart, 3 without one.
const char* TourneyResult(std::uint32_t level)
{
    static const char* const k_names[] = { "Gold", "Silver", "Bronze", "None" };
    int medal = 3;
    if (data::hiscores.avail() && data::game::tourney.avail()) {
        const std::vector<UserTime>& chart = data::hiscores->GetTourneyRecords(level);
        const std::uint32_t pos = data::hiscores->GetCurUserPos(chart);
        // A position at or past the chart's end means the player has no entry, so medal keeps its
        // 3. With five entries, position 4 is looked up and position 5 is not.
        if (pos < chart.size())
            medal = data::game::tourney->GetMedal(static_cast<int>(level), chart[pos].time);
    }
    // GetMedal may give a number outside 0 to 2; it is reported as "None" and not used as an
    // index.
    return k_names[medal >= 0 && medal <= 2 ? medal : 3];
}

// The end of a blitz run as the analytics want it, read before the run is
// finished: finishing clears its level and its wins.
std::map<std::string, std::string> BlitzFinishedParameters(const CUser& user)
{
    static const char* const k_difficulties[] = { "Undef", "Easy", "Normal", "Hard" };
    const int difficulty = user._blz_difficulty;
    std::map<std::string, std::string> parameters;
    parameters["level"] = analytics_utils::CurrentLevel();
    // The names are indexed by difficulty, and a value outside BD_EASY to BD_HARD falls back to
    // entry 0, "Undef".
    parameters["mode"] = k_difficulties[difficulty >= BD_EASY && difficulty <= BD_HARD ? difficulty : 0];
    parameters["HardLevel"] = std::to_string(user._blz_data[BD_HARD].n_wins);
    parameters["NormalLevel"] = std::to_string(user._blz_data[BD_NORMAL].n_wins);
    parameters["EasyLevel"] = std::to_string(user._blz_data[BD_EASY].n_wins);
    std::string wins;
    // The cups are joined hardest first, with a dash for a difficulty that has none, so each place
    // keeps its meaning: cups a and b on hard and easy alone give "a/-/b". The dash also keeps
    // wins from staying empty after the first turn, on which the separator depends.
    for (const int shown : { BD_HARD, BD_NORMAL, BD_EASY }) {
        const std::string cup = user.GetBlitzShownCupId(shown);
        wins += (wins.empty() ? "" : "/") + (cup.empty() ? std::string("-") : cup);
    }
    parameters["Wins"] = wins;
    return parameters;
}

// A cup is shown the first time the run's wins reach it: not when the
// player's entry in the difficulty's chart already holds as many wins.
bool IsNewCup(std::uint32_t wins, int difficulty)
{
    if (!data::game::blitz.avail() || !data::game::blitz->IsWinWithCup(wins))
        return false;
    // With no chart to compare with, each number of wins that carries a cup counts as new.
    if (!data::hiscores.avail())
        return true;
    const std::vector<UserBlitzResult>& chart = data::hiscores->GetBlitzRecords(difficulty);
    const std::uint32_t pos = data::hiscores->GetCurUserPos(chart);
    // The position is tested first, as it may lie past the chart's end. With a cup at 10 wins, an
    // entry of 9 shows it and an entry of 10 does not.
    return pos >= chart.size() || chart[pos].n_wins < wins;
}

} // namespace

void CGameScene::PlayLevelCompleteSample()
{
    // The handle is emptied first, so that with no media or no adventure data it stays empty.
    // LevelCompleteSampleFinished takes an empty handle as finished, and the crossing goes on in
    // silence.
    _level_complete_channel = channel_handle();
    if (engine::media.available() && data::game::adventure.avail())
        _level_complete_channel = engine::media->PlaySampleEx(
            data::game::adventure->_level_complete_sound, -200, false, -201, -202.0f, nullptr, false);
}

bool CGameScene::LevelCompleteSampleFinished()
{
    return !_level_complete_channel || !_level_complete_channel->IsPlaying();
}

bool CGameScene::PanelsClosing() const
{
    // One panel still on its way out is enough to hold a crossing back.
    return Closing(_cur_top_panel.get()) || Closing(_time_panel.get()) || Closing(_bonus_panel.get());
}

// Both callers run this once the screen has faded to black, so the change of level, background and
// music is not seen happening. It expects data::user to be there and the mode's level number to
// have been moved on already.
void CGameScene::SetUpNextLevel(bool renew_media)
{
    CUser& user = *data::user;
    const int mode = user.GetGameMode();
    PrecacheGame(false);
    // A blitz level is set up as its win is settled.
    if (!user.HasPlayingLevel(mode, BD_NONE))
        InitLevel();
    // The renewal has to come before the background and the music are read below, or the next
    // level would start with the old ones.
    if (renew_media)
        user.RenewBackgroundAndMusic();
    SelectBackground(user.GetBackground(mode));
    std::string music = user.GetMusic(mode);
    // A user with no track of their own gets the mode's. The range test guards the index into
    // _mode_music, and if the name is still empty the theme goes on as it is.
    if (music.empty() && mode >= GM_ADVENTURE && mode <= GM_EXTRAS)
        music = _mode_music[mode];
    if (!music.empty())
        _sound_theme.Retrack(music);
    // Saved last, so that the profile holds the new level along with its background and music.
    SaveProfile();
}

// The closing part of many crossings, counted from open_step on the crossing's own step counter:
// with 5, step 5 opens the board, 6 the panels, and 7 hands over to the game. A caller must send
// all three steps here and use none of them for anything else.
void CGameScene::ReopenBoardAndPanels(int open_step)
{
    switch (CrossStep() - open_step) {
    case 0:
        _field->OpenEx();
        StartPanelDelay();
        SetCrossStep(open_step + 1);
        break;
    case 1:
        // The delay started with the board's opening staggers the two: the panels wait here until
        // they may follow.
        if (!PanelsMayOpen())
            break;
        OpenPanels();
        SetCrossStep(open_step + 2);
        break;
    case 2:
        if (PanelsSettled())
            FinishCrossInto(gss_game);
        break;
    default:
        break;
    }
}

// Steps 0 to 2 of the crossings that show a result box: panels away, board away, box up. It leaves
// the crossing on step 3, which the caller handles itself. The theme is stopped for a tourney
// level and paused for the others.
void CGameScene::ShowLevelResult(CLevelResultDialog* dialog, bool stop_theme)
{
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        if (stop_theme)
            _sound_theme.Stop();
        else
            _sound_theme.Pause();
        PlayLevelCompleteSample();
        SetCrossStep(1);
        break;
    case 1:
        // The board stays in view until the panels are gone and the sample has played out. The
        // theme starts again only after that, so the two do not sound together.
        if (PanelsClosing() || !LevelCompleteSampleFinished())
            break;
        _field->CloseEx();
        _level_complete_channel = channel_handle();
        _sound_theme.Start();
        SetCrossStep(2);
        break;
    case 2:
        if (Closing(_field.get()))
            break;
        // What the box shows as won (the level, its record or medal) and
        // where answering it leads are on disk by the time it is up: a crash
        // or a kill after loses none of it. The box reads the level it shows
        // as it opens, before the win is settled.
        if (dialog)
            dialog->Open(_field->Statistics());
        // For a tourney level this returns at once. For an adventure or extras level it also
        // chooses _after_win, the crossing that follows the player's answer.
        SettleWonLevel();
        SaveGameData();
        _dim_fader->FadeTo(CScreenFader::k_dim);
        SetCrossStep(3);
        break;
    default:
        break;
    }
}

// The way from a result box to the next level, shared by the adventure and the extras: fade to
// black, swap the level, fade back in, then reopen the board and panels in steps 2 to 4.
void CGameScene::ResultToNextLevel(CLevelResultDialog* dialog, bool renew_media)
{
    switch (CrossStep()) {
    case 0:
        // ShowLevelResult has normally settled the win already. The test for a completed level
        // inside SettleWonLevel is what keeps this second call from moving the player on by two
        // levels.
        SettleWonLevel();
        CloseIf(dialog);
        _screen_fader->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_screen_fader))
            break;
        // Under full black the new level is set up, the box dropped without its animation and the
        // dim cleared in one go. Doing any of it before the fade is done would show.
        SetUpNextLevel(renew_media);
        InstantCloseIf(dialog);
        _dim_fader->SetFade(0);
        _screen_fader->FadeTo(0);
        SetCrossStep(2);
        break;
    case 2:
        // Once the screen is clear this same call opens the board and moves to step 3, so the wait
        // is not repeated; steps 3 and 4 arrive through the default branch.
        if (Uncovered(_screen_fader))
            ReopenBoardAndPanels(2);
        break;
    default:
        ReopenBoardAndPanels(2);
        break;
    }
}

// Starts the same level over while a box covers the closed board. The adventure calls it with a
// life to lose, the extras without. The panels are neither closed nor reopened here, so the last
// step waits for the board alone.
void CGameScene::RestartBehindDialog(CGuiDialogEx* dialog, bool lose_life)
{
    CUser& user = *data::user;
    switch (CrossStep()) {
    case 0:
        _field->CloseEx();
        _dim_fader->FadeTo(CScreenFader::k_dim);
        SetCrossStep(1);
        break;
    case 1:
        // The level is replaced in this step, so it must not begin while the board is still
        // closing in view.
        if (!Done(_dim_fader) || Closing(_field.get()))
            break;
        if (lose_life) {
            // Said here, whether the level ran out with nothing to buy time or the offer was turned down.
            analytics_utils::LogEvent("Lost life", { { "level", analytics_utils::CurrentLevel() } });
            // The step moves on in the same pass, which is why the life is taken once and not on
            // each frame. It is charged, and noted in the board's statistics, before the level is
            // finished and set up again.
            user.IncreaseResource(RT_LIVES, -1);
            _field->Statistics().StatisticateLoseLives(1);
        }
        user.FinishLevel(user.GetGameMode(), BD_NONE);
        InitLevel();
        OpenIf(dialog);
        SetCrossStep(2);
        break;
    case 2:
        // A null dialog answers k_ok, so the restart goes straight on.
        if (Opening(dialog) || Answer(dialog, k_ok) != k_ok)
            break;
        CloseIf(dialog);
        _dim_fader->FadeTo(0);
        SetCrossStep(3);
        break;
    case 3:
        if (!Uncovered(_dim_fader) || Closing(dialog))
            break;
        _field->OpenEx();
        SetCrossStep(4);
        break;
    case 4:
        if (!Opening(_field.get()))
            FinishCrossInto(gss_game);
        break;
    default:
        break;
    }
}

// Turns a completed level into the player's next state: the old level finished, the number moved
// on or the shop marked, and _after_win set for the adventure and the extras. It may be called
// more than once, as it acts only while a completed level is there.
void CGameScene::SettleWonLevel()
{
    CUser& user = *data::user;
    const int mode = user.GetGameMode();
    // A tourney level's box leads to a replay or the menu, as it is answered.
    if (mode == GM_TOURNEY || !user.HasCompletedLevel(mode, BD_NONE))
        return;
    const std::uint32_t level = user.GetLevel(mode, BD_NONE);
    user.FinishLevel(mode, BD_NONE);
    switch (mode) {
    case GM_ADVENTURE:
        // With every epoch built there is nothing to buy: the next level at once.
        if (user.IsBuiltAllEpochs() && level + 1 <= LevelsCount(GM_ADVENTURE)) {
            // The bound counts the level to come: with 60 levels, a win on 59 leads to 60, while a
            // win on 60 goes to the shop even with every epoch built.
            user.IncreaseLevel(mode, BD_NONE);
            _after_win = &CGameScene::CrossAdventureLevelCompleteToNextLevel;
        } else {
            // The scene marker and the crossing must agree. ShowLevelResult saves right after
            // this, so a player who leaves with the box still up is already recorded as being in
            // the shop.
            user._adv_cur_scene = AS_SHOP;
            _after_win = &CGameScene::CrossAdventureLevelCompleteToShop;
        }
        break;
    case GM_EXTRAS:
        // Levels count from 1 up to the count, so with 20 levels a win on 19 moves on to 20 and a
        // win on 20 ends the extras below.
        if (level < LevelsCount(GM_EXTRAS)) {
            user.IncreaseLevel(mode, BD_NONE);
            _after_win = &CGameScene::CrossExtrasLevelCompleteToNextLevel;
            break;
        }
        // With no box to offer building, or nothing that may be built, the extras are over.
        // CrossExtrasLevelCompleteToExtrasComplete tests the same condition again, so the two must
        // change together, or the saved state and the exit taken would differ.
        if (!_extras_game_complete || (!user.MayBuildExtrasInCity() && !user.MayBuildExtrasInBestCity()))
            user.FinishExtras();
        else
            user._ext_cur_scene = AS_SHOP;
        _after_win = &CGameScene::CrossExtrasLevelCompleteToExtrasComplete;
        break;
    case GM_BLITZ:
        // A run is in progress while its level is: the next one starts now,
        // behind the closed board.
        user.IncreaseLevel(mode, BD_NONE);
        // Set up after the number is raised, so that it is the next level. SetUpNextLevel later
        // finds a level in play and does not set it up a second time. No _after_win is needed, as
        // the blitz crossing goes on by itself.
        InitLevel();
        break;
    default:
        break;
    }
}

void CGameScene::CrossPrepareLevelCompletion()
{
    // Without a current level the mode is GM_NONE, which takes the default branch below, the
    // adventure's.
    const int mode = _cur_level ? _cur_level->mode : GM_NONE;
    // Completing the level may add hints to the queue. The length before it tells the new ones
    // apart: with 2 before and 3 after, the hint at index 2 is the win's, and it moves to
    // _win_hints.
    const std::size_t played = _hints_to_show.size();
    data::user->CompleteLevel(_field->Statistics(), mode, BD_NONE);
    // A trophy the win earns comes with the level's tally, not over the board
    // before the player has seen the level won.
    if (mode == GM_ADVENTURE && _hints_to_show.size() > played) {
        const auto won = _hints_to_show.begin() + static_cast<std::ptrdiff_t>(played);
        _win_hints.insert(_win_hints.end(), won, _hints_to_show.end());
        _hints_to_show.erase(won, _hints_to_show.end());
    }
    _hint_delay.stop();
    _hint_delay_armed = false;
    // Hints left over from play go before the result. On this way out _completion_pending is left
    // untouched; it is cleared only when a result crossing is chosen below.
    if (NextHintShows())
        return ChainCross(&CGameScene::CrossGameToHint);
    _completion_pending = false;
    switch (mode) {
    case GM_TOURNEY:
        return ChainCross(&CGameScene::CrossGameToTourneyLevelComplete);
    case GM_BLITZ:
        return ChainCross(&CGameScene::CrossGameToBlitzNextLevel);
    case GM_EXTRAS:
        return ChainCross(&CGameScene::CrossGameToExtrasLevelComplete);
    default:
        return ChainCross(&CGameScene::CrossGameToAdventureLevelComplete);
    }
}

// The first three steps belong to ShowLevelResult. From step 3 on this waits for the answer, then
// goes where SettleWonLevel pointed, by way of the trophies held back in _win_hints.
void CGameScene::CrossGameToAdventureLevelComplete()
{
    if (CrossStep() < 3) {
        ShowLevelResult(_adventure_level_complete.get(), false);
        return;
    }
    // The answer is asked for last, so the box is not consulted until the dim is full and it has
    // finished opening.
    if (!Done(_dim_fader) || Opening(_adventure_level_complete.get())
        || Answer(_adventure_level_complete.get(), k_ok) != k_ok)
        return;
    // The shop is the fallback when settling the win chose no crossing.
    const Cross next = _after_win ? _after_win : &CGameScene::CrossAdventureLevelCompleteToShop;
    // The win's hints go ahead of those still waiting: a queue of a with b and c won becomes b, c,
    // a.
    _hints_to_show.insert(_hints_to_show.begin(), _win_hints.begin(), _win_hints.end());
    _win_hints.clear();
    if (!NextHintShows())
        return ChainCross(next);
    // The tally makes way for the trophy's box on the same dim.
    CloseIf(_adventure_level_complete.get());
    // The chain goes to the hint crossing instead, so the destination is left in _after_hints.
    _after_hints = next;
    ChainCross(&CGameScene::CrossGameToHint);
}

void CGameScene::CrossAdventureLevelCompleteToShop()
{
    switch (CrossStep()) {
    case 0:
        // SettleWonLevel does the same as the box opens. It is repeated here for the fallback,
        // where _after_win is null and nothing has ended the level or marked the shop.
        data::user->FinishLevel(GM_ADVENTURE, BD_NONE);
        data::user->_adv_cur_scene = AS_SHOP;
        SetCrossStep(1);
        break;
    case 1:
        CloseIf(_adventure_level_complete.get());
        _screen_fader->FadeTo(CScreenFader::k_black);
        SetCrossStep(2);
        break;
    case 2:
        if (!Done(_screen_fader))
            break;
        // The box's closing is completed under full black and the profile saved before the scene
        // ends.
        FinishClosingIf(_adventure_level_complete.get());
        SaveProfile();
        FinishCross();
        EndScene(k_exit_shop);
        break;
    default:
        break;
    }
}

void CGameScene::CrossAdventureLevelCompleteToNextLevel()
{
    // The adventure takes a new background and music with each level; the extras pass false and
    // keep theirs.
    ResultToNextLevel(_adventure_level_complete.get(), true);
}

// Unlike the other modes, a tourney level is not settled when its box opens. It is finished here
// by the answer: a replay goes through steps 5 to 7, the menu through step 4.
void CGameScene::CrossGameToTourneyLevelComplete()
{
    CUser& user = *data::user;
    switch (CrossStep()) {
    case 0:
    case 1:
    case 2:
        ShowLevelResult(_tourney_level_complete.get(), true);
        break;
    case 3: {
        if (!Done(_dim_fader) || Opening(_tourney_level_complete.get()))
            break;
        const int code = Answer(_tourney_level_complete.get(), k_to_menu);
        if (code == k_replay) {
            user.FinishLevel(GM_TOURNEY, BD_NONE);
            CloseIf(_tourney_level_complete.get());
            _dim_fader->FadeTo(0);
            SetCrossStep(5);
        } else if (code == k_to_menu) {
            user.FinishLevel(GM_TOURNEY, BD_NONE);
            CloseIf(_tourney_level_complete.get());
            _screen_fader->FadeTo(CScreenFader::k_black);
            SetCrossStep(4);
            const std::uint32_t level = user.GetLevel(GM_TOURNEY, BD_NONE);
            // The result is the medal of the player's entry in the chart, not of the time just
            // played, so a slower run still reports the medal of that entry.
            analytics_utils::LogEvent("TourneyFinished",
                { { "level", analytics_utils::CurrentLevel() }, { "result", TourneyResult(level) } });
        }
        break;
    }
    case 4:
        if (!Done(_screen_fader))
            break;
        FinishCross();
        EndScene(k_exit_menu);
        break;
    case 5:
        if (!Uncovered(_dim_fader) || Closing(_tourney_level_complete.get()))
            break;
        // This is reached once, as ReopenBoardAndPanels moves the step to 6 in the same call. The
        // board is still closed, so the new level appears only as it reopens.
        user.StartTourney(k_none);
        InitLevel();
        ReopenBoardAndPanels(5);
        break;
    default:
        ReopenBoardAndPanels(5);
        break;
    }
}

// A blitz win has no result box: the board closes while the sample plays, a new cup is shown if
// there is one, and the next level comes in under black. The board and panels reopen in steps 6 to
// 8.
void CGameScene::CrossGameToBlitzNextLevel()
{
    CUser& user = *data::user;
    switch (CrossStep()) {
    case 0:
        _field->CloseEx();
        StartPanelDelay();
        _sound_theme.Pause();
        PlayLevelCompleteSample();
        SetCrossStep(1);
        break;
    case 1:
        // Either event lets the panels go: the delay running out, or the board having closed
        // sooner. Step 2 then waits for both to be gone.
        if (!(_panel_delay.is_running() && _panel_delay.elapsed()) && Closing(_field.get()))
            break;
        ClosePanels();
        LogWithLevel("BlitzLevel", analytics_utils::CurrentLevel());
        SetCrossStep(2);
        break;
    case 2: {
        if (PanelsClosing() || Closing(_field.get()))
            break;
        // The difficulty and its wins are read before the win is settled, which moves the run to
        // its next level. The range test guards the index, and a value outside it counts as no
        // wins.
        const int difficulty = user._blz_difficulty;
        const std::uint32_t wins
            = difficulty >= BD_EASY && difficulty <= BD_HARD ? user._blz_data[difficulty].n_wins : 0;
        SettleWonLevel();
        if (_blitz_cup_gain && IsNewCup(wins, difficulty)) {
            SaveGameData(); // the run that won the cup, on its next level, before the cup shows
            // IsNewCup is true only with the blitz data there, so the cup's id is read without
            // another test.
            _blitz_cup_gain->Open(data::game::blitz->GetCupId(wins));
            _dim_fader->FadeTo(CScreenFader::k_dim);
            SetCrossStep(3);
        } else {
            // With no cup the dim is not raised, and the crossing skips the wait for an answer.
            _screen_fader->FadeTo(CScreenFader::k_black);
            SetCrossStep(4);
        }
        break;
    }
    case 3:
        if (Opening(_blitz_cup_gain.get()) || Answer(_blitz_cup_gain.get(), k_ok) != k_ok)
            break;
        CloseIf(_blitz_cup_gain.get());
        _screen_fader->FadeTo(CScreenFader::k_black);
        SetCrossStep(4);
        break;
    case 4:
        if (!Done(_screen_fader))
            break;
        InstantCloseIf(_blitz_cup_gain.get());
        _dim_fader->SetFade(0);
        SetCrossStep(5);
        RepeatCross();
        break;
    case 5:
        // The level-complete sample was not waited for.
        _sound_theme.Start();
        // The level itself was set up as the win was settled, so what remains is the precaching,
        // the background, the music and the save.
        SetUpNextLevel(false);
        _screen_fader->FadeTo(0);
        SetCrossStep(6);
        break;
    case 6:
        if (Uncovered(_screen_fader))
            ReopenBoardAndPanels(6);
        break;
    // This takes the last step of ReopenBoardAndPanels(6) out of its hands, to update the cup on
    // the top panel once the panels have settled. If the opening step is renumbered, this case has
    // to stay two above it.
    case 8:
        if (!PanelsSettled())
            break;
        if (_blitz_top_panel)
            _blitz_top_panel->UpdateCup();
        FinishCrossInto(gss_game);
        break;
    default:
        ReopenBoardAndPanels(6);
        break;
    }
}

void CGameScene::CrossGameToExtrasLevelComplete()
{
    if (CrossStep() < 3) {
        ShowLevelResult(_extras_level_complete.get(), false);
        return;
    }
    // The same wait as in the adventure, but with no trophies in between: the answer leads
    // straight to the crossing SettleWonLevel chose, or to the end of the extras without one.
    if (!Done(_dim_fader) || Opening(_extras_level_complete.get())
        || Answer(_extras_level_complete.get(), k_ok) != k_ok)
        return;
    ChainCross(_after_win ? _after_win : &CGameScene::CrossExtrasLevelCompleteToExtrasComplete);
}

void CGameScene::CrossExtrasLevelCompleteToNextLevel()
{
    ResultToNextLevel(_extras_level_complete.get(), false);
}

void CGameScene::CrossExtrasLevelCompleteToExtrasComplete()
{
    CUser& user = *data::user;
    switch (CrossStep()) {
    case 0:
        CloseIf(_extras_level_complete.get());
        SetCrossStep(1);
        break;
    case 1:
        // The same choice as in SettleWonLevel. Ending the extras leads to the menu by step 5; the
        // building offer leads to the shop by steps 2 to 4.
        if (!_extras_game_complete || (!user.MayBuildExtrasInCity() && !user.MayBuildExtrasInBestCity())) {
            user.FinishLevel(GM_EXTRAS, BD_NONE);
            user.FinishExtras();
            _screen_fader->FadeTo(CScreenFader::k_black);
            SetCrossStep(5);
        } else {
            SetCrossStep(2);
        }
        break;
    case 2:
        if (Closing(_extras_level_complete.get()))
            break;
        // Step 1 sends only an existing dialog this way, so steps 2 to 4 use it without a null
        // test.
        _extras_game_complete->Open();
        SetCrossStep(3);
        break;
    case 3:
        if (Opening(_extras_game_complete.get()) || Take(_extras_game_complete.get()) != k_ok)
            break;
        user.FinishLevel(GM_EXTRAS, BD_NONE);
        user._ext_cur_scene = AS_SHOP;
        _extras_game_complete->Close();
        _screen_fader->FadeTo(CScreenFader::k_black);
        SetCrossStep(4);
        break;
    case 4:
        if (!Done(_screen_fader))
            break;
        _extras_game_complete->FinishClosing();
        FinishCross();
        EndScene(k_exit_shop);
        break;
    case 5:
        if (!Done(_screen_fader))
            break;
        FinishClosingIf(_extras_level_complete.get());
        FinishCross();
        EndScene(k_exit_menu);
        break;
    default:
        break;
    }
}

// Shows the offer and leaves by one of two crossings. Nothing is charged here, and the dim stays
// up for the next crossing to deal with.
void CGameScene::CrossGameToAdventureBuyExtraTime()
{
    switch (CrossStep()) {
    case 0:
        OpenIf(_adventure_buy_extra_time.get());
        _dim_fader->FadeTo(CScreenFader::k_dim);
        SetCrossStep(1);
        break;
    case 1: {
        if (Opening(_adventure_buy_extra_time.get()))
            break;
        const int code = Answer(_adventure_buy_extra_time.get(), k_decline);
        const std::string level = std::to_string(data::user->GetLevel(GM_ADVENTURE, BD_NONE));
        if (code == k_decline) {
            LogWithLevel("Refused to buy time", level);
            ChainCross(&CGameScene::CrossAdventureBuyExtraTimeToLostLife);
        } else if (code == k_ok) {
            ChainCross(&CGameScene::CrossAdventureBuyExtraTimeToGame);
        }
        break;
    }
    default:
        break;
    }
}

void CGameScene::CrossAdventureBuyExtraTimeToGame()
{
    // Bound on every frame without a test. This crossing is entered on k_ok, which a null offer
    // cannot give, since Answer then yields k_decline.
    CAdventureBuyExtraTimeDialog& offer = *_adventure_buy_extra_time;
    switch (CrossStep()) {
    case 0:
        // The price goes in negated: an offer at 3 takes 3 of its resource. Payment, time and the
        // count of extra time used share step 0, so they happen together and once.
        data::user->IncreaseResource(static_cast<ResourceType>(offer._resource_type), -offer._price);
        _cur_level->play_timer.AddTimeLeft(offer._time);
        // Called after the time is added, so that it works on the new amount.
        ProcessUpdateLevelTime();
        ++_field->Statistics().n_extra_time_used;
        offer.Close();
        _dim_fader->FadeTo(0);
        LogWithLevel("Extra time bought", std::to_string(data::user->GetLevel(GM_ADVENTURE, BD_NONE)));
        SetCrossStep(1);
        break;
    case 1:
        if (!Uncovered(_dim_fader) || Closing(&offer))
            break;
        _field->OpenEx();
        offer.DiscardResources();
        SetCrossStep(2);
        break;
    case 2:
        if (Opening(_field.get()))
            break;
        // The level is revived only when the board has fully opened, just before play resumes.
        _field->ReviveLevel();
        FinishCrossInto(gss_game);
        break;
    default:
        break;
    }
}

void CGameScene::CrossAdventureBuyExtraTimeToLostLife()
{
    switch (CrossStep()) {
    case 0:
        _field->CloseEx();
        CloseIf(_adventure_buy_extra_time.get());
        SetCrossStep(1);
        break;
    case 1:
        if (Closing(_adventure_buy_extra_time.get()))
            break;
        if (_adventure_buy_extra_time)
            _adventure_buy_extra_time->DiscardResources();
        // The life has not been taken yet. With 2 left the player loses one and restarts with 1;
        // with 1 left the game is over. Both crossings close the board again and wait for it, so
        // this step need not.
        if (data::user->GetResource(RT_LIVES) < 2)
            ChainCross(&CGameScene::CrossAdventureGameFail);
        else
            ChainCross(&CGameScene::CrossAdventureLifeLost);
        break;
    default:
        break;
    }
}

void CGameScene::CrossAdventureLifeLost()
{
    RestartBehindDialog(_adventure_lives_left.get(), true);
}

// Ends the adventure, or offers a second chance when all epochs are built. The game over box and a
// refused chance share one ending, placed after the switch; an accepted chance restarts the level
// through steps 5 and 6.
void CGameScene::CrossAdventureGameFail()
{
    CUser& user = *data::user;
    CGuiDialogEx* reporting = nullptr;
    switch (CrossStep()) {
    case 0:
        analytics_utils::LogEvent("Game failed", { { "level", analytics_utils::CurrentLevel() } });
        _field->CloseEx();
        SetCrossStep(1);
        break;
    case 1:
        if (Closing(_field.get()))
            break;
        // Once the whole city stands the player is offered to go on.
        if (user.IsBuiltAllEpochs() && _adventure_misericorde) {
            _adventure_misericorde->Open();
            SetCrossStep(4);
        } else {
            OpenIf(_adventure_game_over.get());
            SetCrossStep(2);
        }
        _dim_fader->FadeTo(CScreenFader::k_dim);
        break;
    case 2:
        if (!Done(_dim_fader) || Opening(_adventure_game_over.get())
            || Answer(_adventure_game_over.get(), k_ok) != k_ok)
            break;
        // Setting this pointer is what sends control into the shared ending below. Steps that
        // leave it null return before it.
        reporting = _adventure_game_over.get();
        break;
    case 3:
        if (!Done(_screen_fader))
            break;
        // Step 3 runs under full black: whatever is still closing is dropped at once, then the
        // level is finished before the adventure that holds it.
        InstantCloseIf(_adventure_game_over.get());
        InstantCloseIf(_adventure_misericorde.get());
        _field->InstantClose();
        if (_common_dialogs)
            _common_dialogs->InstantCloseAll();
        InstantCloseIf(_time_panel.get());
        InstantCloseIf(_bonus_panel.get());
        _dim_fader->SetFade(0);
        user.FinishLevel(GM_ADVENTURE, BD_NONE);
        user.FinishAdventure();
        FinishCross();
        EndScene(k_exit_menu);
        break;
    case 4: {
        if (!Done(_dim_fader) || Opening(_adventure_misericorde.get()))
            break;
        // Step 4 is reached only when this dialog exists, so its answer is taken directly.
        const int code = Take(_adventure_misericorde.get());
        if (code == k_decline) {
            reporting = _adventure_misericorde.get();
        } else if (code == k_ok) {
            CloseIf(_adventure_game_over.get());
            _adventure_misericorde->Close();
            _dim_fader->FadeTo(0);
            SetCrossStep(5);
        }
        break;
    }
    case 5:
        if (!Uncovered(_dim_fader) || Closing(_adventure_game_over.get())
            || Closing(_adventure_misericorde.get()))
            break;
        // Granted once the boxes are gone and before the level is set up again, so the restart
        // begins with what it gives.
        CAdventureMisericordeDialog::GrantSecondChance();
        user.FinishLevel(GM_ADVENTURE, BD_NONE);
        InitLevel();
        _field->OpenEx();
        SetCrossStep(6);
        break;
    case 6:
        if (!Opening(_field.get()))
            FinishCrossInto(gss_game);
        break;
    default:
        break;
    }
    if (!reporting)
        return;
    // The adventure ends: everything closes under a fade to black.
    reporting->Close();
    // The closing starts here with animation, under the fade; step 3 cuts short what has not
    // finished by the time the screen is black.
    if (_common_dialogs)
        _common_dialogs->CloseAll();
    CloseIf(_time_panel.get());
    CloseIf(_bonus_panel.get());
    _screen_fader->FadeTo(CScreenFader::k_black);
    SetCrossStep(3);
}

// The lost tourney level clears the screen in turn, panels, then board, then the box over the dim.
// A null box counts as the choice of the menu.
void CGameScene::CrossGameToTourneyLevelFail()
{
    CUser& user = *data::user;
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        SetCrossStep(1);
        break;
    case 1:
        if (PanelsClosing())
            break;
        _field->CloseEx();
        SetCrossStep(2);
        break;
    case 2:
        if (Closing(_field.get()))
            break;
        _dim_fader->FadeTo(CScreenFader::k_dim);
        OpenIf(_tourney_level_fail.get());
        SetCrossStep(3);
        break;
    case 3: {
        if (!Done(_dim_fader) || Opening(_tourney_level_fail.get()))
            break;
        const int code = Answer(_tourney_level_fail.get(), k_to_menu);
        if (code == k_replay) {
            // On a replay the new level is set up at once, while the box is still closing. The
            // board is already closed, so the swap stays hidden until step 5 reopens it.
            user.FinishLevel(GM_TOURNEY, BD_NONE);
            user.StartTourney(k_none);
            InitLevel();
            CloseIf(_tourney_level_fail.get());
            _dim_fader->FadeTo(0);
            SetCrossStep(5);
        } else if (code == k_to_menu) {
            user.FinishLevel(GM_TOURNEY, BD_NONE);
            CloseIf(_tourney_level_fail.get());
            _screen_fader->FadeTo(CScreenFader::k_black);
            // A lost level reports "Fail" whatever medal the chart holds for the player.
            analytics_utils::LogEvent(
                "TourneyFinished", { { "level", analytics_utils::CurrentLevel() }, { "result", "Fail" } });
            SetCrossStep(4);
        }
        break;
    }
    case 4:
        if (!Done(_screen_fader))
            break;
        FinishCross();
        EndScene(k_exit_menu);
        break;
    case 5:
        if (!Uncovered(_dim_fader) || Closing(_tourney_level_fail.get()))
            break;
        ReopenBoardAndPanels(5);
        break;
    default:
        ReopenBoardAndPanels(5);
        break;
    }
}

void CGameScene::CrossGameToBlitzOver()
{
    CUser& user = *data::user;
    switch (CrossStep()) {
    case 0: {
        // The box is tuned and the analytics read before FinishBlitz, which clears the run they
        // describe.
        if (_blitz_game_over)
            _blitz_game_over->Tune();
        const std::map<std::string, std::string> parameters = BlitzFinishedParameters(user);
        user.FinishBlitz(BD_NONE);
        ClosePanels();
        if (os::ios.available())
            os::ios->AnalyticsEndTimedEvent("BlitzStart");
        analytics_utils::LogEvent("BlitzFinished", parameters);
        SetCrossStep(1);
        break;
    }
    case 1:
        if (PanelsClosing())
            break;
        _field->CloseEx();
        SetCrossStep(2);
        break;
    case 2:
        if (Closing(_field.get()))
            break;
        SaveGameData(); // the run's entry in the chart, before the box shows it
        OpenIf(_blitz_game_over.get());
        _dim_fader->FadeTo(CScreenFader::k_dim);
        SetCrossStep(3);
        break;
    case 3: {
        if (Opening(_blitz_game_over.get()))
            break;
        const int code = Answer(_blitz_game_over.get(), k_to_menu);
        if (code == k_replay) {
            user.FinishLevel(GM_BLITZ, BD_NONE);
            // The replay keeps the difficulty of the run just ended.
            user.StartBlitz(true, user._blz_difficulty);
            if (_blitz_top_panel)
                _blitz_top_panel->StartBlitz();
            // A replay starts at full speed.
            _cur_level->play_timer._slow_coefficient = 1.0f;
            _cur_level->play_timer._slow_time_left = 0.0f;
            CloseIf(_blitz_game_over.get());
            _dim_fader->FadeTo(0);
            SetCrossStep(5);
        } else if (code == k_to_menu) {
            user.FinishLevel(GM_BLITZ, BD_NONE);
            CloseIf(_blitz_game_over.get());
            _screen_fader->FadeTo(CScreenFader::k_black);
            SetCrossStep(4);
        }
        break;
    }
    case 4:
        // The menu waits for the box to have closed as well as for the black.
        if (!Done(_screen_fader) || Closing(_blitz_game_over.get()))
            break;
        FinishCross();
        EndScene(k_exit_menu);
        break;
    case 5:
        if (!Uncovered(_dim_fader) || Closing(_blitz_game_over.get()))
            break;
        // The level is set up once, after the box is gone: ReopenBoardAndPanels moves on to step 6
        // in the same call, and steps 6 and 7 come through the default branch.
        InitLevel();
        ReopenBoardAndPanels(5);
        break;
    default:
        ReopenBoardAndPanels(5);
        break;
    }
}

void CGameScene::CrossGameToExtrasTryAgain()
{
    // The extras have no lives to lose, so a failed level simply starts over behind the box.
    RestartBehindDialog(_extras_try_again.get(), false);
}
