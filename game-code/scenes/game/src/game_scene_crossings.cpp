// The game scene's crossings: each runs once a frame while the scene crosses,
// doing a step's actions once and then waiting for the step's condition.
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_file.h"
#include "velmora/board/bonuses/bonus_manager.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/board/gamefield/flying_chips_widget.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/facebook_reward_dialog.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/panels/blitz_top_panel.h"
#include "velmora/scenes/common/panels/game_top_panel.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "velmora/scenes/common/social_post.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_restart_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_cancel_dialog.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/game/panels/bonus_game_panel.h"
#include "velmora/scenes/game/panels/time_game_panel.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/crossing_steps.h"
#include "velmora/widgets/screen_fader.h"

#include <utility>

using namespace quarn;
using namespace crossing_steps;

namespace {

// CrossExitToCityView reads the music alias of the city view from here.
const char* const k_city_file = "settings/scenes/city/city.xml";

// The map is taken by value so that the level can be added without touching the caller's copy. A
// "level" entry passed in is overwritten by the current level.
void LogLevelEvent(const char* name, std::map<std::string, std::string> parameters = {})
{
    parameters["level"] = analytics_utils::CurrentLevel();
    analytics_utils::LogEvent(name, parameters);
}

} // namespace

// The stages follow one another: the black cover lifts, the board opens, the panels follow after
// their delay, and play starts once they have settled. LevelStart is logged at that last point, so
// an entry still under way has not been counted yet.
void CGameScene::CrossEnter()
{
    switch (CrossStep()) {
    case 0:
        _screen_fader->FadeIn(CScreenFader::k_black, 0);
        SetCrossStep(1);
        break;
    case 1:
        if (!Uncovered(_screen_fader))
            break;
        _field->OpenEx();
        StartPanelDelay();
        SetCrossStep(2);
        break;
    case 2:
        if (!PanelsMayOpen())
            break;
        OpenPanels();
        SetCrossStep(3);
        break;
    case 3:
        if (!PanelsSettled())
            break;
        FinishCrossInto(gss_game);
        LogLevelEvent("LevelStart");
        break;
    default:
        break;
    }
}

void CGameScene::CrossGameToPause()
{
    CrossOutOfPlayInto(PauseDialog(), gss_pause);
}

void CGameScene::CrossGameToHelp()
{
    CHelpDialog* help = _common_dialogs ? _common_dialogs->_help_dialog.get() : nullptr;
    // With no help dialog to show, the player still leaves play, through the pause crossing
    // instead. The return just ends this function, as ChainCross takes over.
    if (!help)
        return ChainCross(&CGameScene::CrossGameToPause);
    CrossOutOfPlayInto(help, gss_help);
}

// Shared by CrossGameToPause and CrossGameToHelp, which call it again each frame with the same
// dialog and state. Step 0 starts the dialog, the board, the panels and the dim together. Step 1
// then waits for the dialog alone, so the other movements may still be running when the new state
// begins.
void CGameScene::CrossOutOfPlayInto(CGuiDialogEx* dialog, GameSceneState state)
{
    switch (CrossStep()) {
    case 0:
        ClearBoardEffects();
        if (dialog)
            dialog->Open();
        _field->CloseEx();
        ClosePanels();
        _dim_fader->FadeTo(CScreenFader::k_dim);
        SetCrossStep(1);
        break;
    case 1:
        if (!Opening(dialog))
            FinishCrossInto(state);
        break;
    default:
        break;
    }
}

// Undoes what CrossOutOfPlayInto did: the dialog closes, the board and panels come back and the
// dim goes, starting in the same frame. Step 1 needs its three conditions to hold in one frame
// before play resumes.
void CGameScene::CrossPauseToGame()
{
    switch (CrossStep()) {
    case 0:
        if (CGuiDialogEx* pause = PauseDialog())
            pause->Close();
        _field->OpenEx();
        OpenPanels();
        _dim_fader->FadeTo(0);
        SetCrossStep(1);
        break;
    case 1:
        // The board plays once it is whole; the dim lifts on by itself.
        if (Uncovered(_dim_fader) && !Closing(PauseDialog()) && PanelsSettled())
            FinishCrossInto(gss_game);
        break;
    default:
        break;
    }
}

// The two dialogs take turns: help opens after pause has finished closing. Board, panels and dim
// are not touched here, because the way into pause has already put them away and CrossHelpToGame
// brings them back.
void CGameScene::CrossPauseToHelp()
{
    CHelpDialog* help = _common_dialogs ? _common_dialogs->_help_dialog.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        if (CGuiDialogEx* pause = PauseDialog())
            pause->Close();
        SetCrossStep(1);
        break;
    case 1:
        if (Closing(PauseDialog()))
            break;
        if (help)
            help->Open();
        SetCrossStep(2);
        break;
    case 2:
        if (!Opening(help))
            FinishCrossInto(help ? gss_help : gss_pause);
        break;
    default:
        break;
    }
}

void CGameScene::CrossHelpToGame()
{
    CHelpDialog* help = _common_dialogs ? _common_dialogs->_help_dialog.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        if (help)
            help->Close();
        _field->OpenEx();
        OpenPanels();
        _dim_fader->FadeTo(0);
        SetCrossStep(1);
        break;
    case 1:
        if (!Uncovered(_dim_fader) || Closing(help) || !PanelsSettled())
            break;
        // The wait above has seen the help dialog finish closing, so its resources are no longer
        // needed for drawing when they go.
        if (help)
            help->DiscardResources();
        FinishCrossInto(gss_game);
        break;
    default:
        break;
    }
}

// Tourney restarts at once through step 1, while Blitz asks first in steps 2 and 3. Both ways meet
// at step 5, which rebuilds the level behind black, and steps 6 to 8 bring in the board and panels
// as CrossEnter does. Other modes, and Blitz without its dialog, fall back to pause with nothing
// changed. The step numbers skip 4.
void CGameScene::CrossPauseToRestart()
{
    CUser& user = *data::user;
    const int mode = _cur_level->mode;
    switch (CrossStep()) {
    case 0:
        if (mode == GM_BLITZ && _blitz_restart) {
            _blitz_restart->Open();
            SetCrossStep(2);
        } else if (mode == GM_TOURNEY) {
            // The step is set before the repeat so that the repeated run enters step 1 and not
            // step 0 again.
            SetCrossStep(1);
            RepeatCross();
        } else {
            FinishCrossInto(gss_pause);
        }
        break;
    case 1:
        // The old tourney run is finished before the new one starts; the other way round,
        // FinishLevel would end the run just begun.
        user.FinishLevel(GM_TOURNEY, BD_NONE);
        user.StartTourney(0xFFFFFFFFu);
        if (CGuiDialogEx* pause = PauseDialog())
            pause->Close();
        _screen_fader->FadeTo(CScreenFader::k_black);
        SetCrossStep(5);
        break;
    case 2: {
        if (Opening(_blitz_restart.get()))
            break;
        // The answer is read after the dialog has finished opening. Code 4 restarts and code 5
        // goes back to pause; with any other value the step stays at 2 and asks again next frame.
        const int code = Take(_blitz_restart.get());
        if (code == 4) {
            // The user's run is finished and restarted here, but the board on screen is not
            // rebuilt until step 5, when black covers it.
            user.FinishLevel(GM_BLITZ, BD_NONE);
            user.RestartBlitz(BD_NONE);
            _blitz_restart->Close();
            if (CGuiDialogEx* pause = PauseDialog())
                pause->Close();
            _screen_fader->FadeTo(CScreenFader::k_black);
            SetCrossStep(5);
        } else if (code == 5) {
            _blitz_restart->Close();
            SetCrossStep(3);
        }
        break;
    }
    // The player declined. The pause dialog was never closed on this path, so it is enough to wait
    // for the question to go.
    case 3:
        if (!Closing(_blitz_restart.get()))
            FinishCrossInto(gss_pause);
        break;
    case 5:
        if (!Done(_screen_fader))
            break;
        // Closings begun with the fade may outlast it, so they are cut short while the screen is
        // black. InitLevel then swaps the level unseen, and the black starts to lift after that.
        if (CGuiDialogEx* pause = PauseDialog())
            pause->FinishClosing();
        if (_blitz_restart)
            _blitz_restart->FinishClosing();
        _field->FinishClosing();
        // Set at once rather than faded: a dim still fading out would darken the new board when
        // the black lifts.
        _dim_fader->SetFade(0);
        InitLevel();
        _screen_fader->FadeTo(0);
        SetCrossStep(6);
        break;
    case 6:
        if (!Uncovered(_screen_fader))
            break;
        _field->OpenEx();
        StartPanelDelay();
        SetCrossStep(7);
        break;
    case 7:
        if (!PanelsMayOpen())
            break;
        OpenPanels();
        SetCrossStep(8);
        break;
    case 8:
        if (PanelsSettled())
            FinishCrossInto(gss_game);
        break;
    default:
        break;
    }
}

// Reached directly or by a chain from CrossPauseToTourneyLevelCancel. The pause dialog closes
// while the screen goes black, and the scene ends when both are done, so neither movement is cut
// off in view.
void CGameScene::CrossExitToMenu()
{
    switch (CrossStep()) {
    case 0:
        if (CGuiDialogEx* pause = PauseDialog())
            pause->Close();
        _screen_fader->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_screen_fader) || Closing(PauseDialog()))
            break;
        // The crossing is closed off first, so the scene does not end with a crossing still under
        // way.
        FinishCrossInto(gss_game);
        EndScene(k_exit_menu);
        break;
    default:
        break;
    }
}

// Asks before giving up the tourney. Code 2 finishes the tourney level and chains into the exit to
// the menu; code 3 closes the question and returns to the pause dialog, which stayed open beneath.
// Without the question dialog the tourney is left as it is and pause resumes.
void CGameScene::CrossPauseToTourneyLevelCancel()
{
    switch (CrossStep()) {
    case 0:
        if (!_tourney_cancel) {
            FinishCrossInto(gss_pause);
            break;
        }
        _tourney_cancel->Open();
        SetCrossStep(1);
        break;
    case 1: {
        if (Opening(_tourney_cancel.get()))
            break;
        const int code = Take(_tourney_cancel.get());
        if (code == 2) {
            data::user->FinishLevel(GM_TOURNEY, BD_NONE);
            _tourney_cancel->Close();
            ChainCross(&CGameScene::CrossExitToMenu);
        } else if (code == 3) {
            _tourney_cancel->Close();
            SetCrossStep(2);
        }
        break;
    }
    case 2:
        if (!Closing(_tourney_cancel.get()))
            FinishCrossInto(gss_pause);
        break;
    default:
        break;
    }
}

// The room opens once the screen is fully black, so the board is never seen behind it. The screen
// fader is left black here; CrossTrophyRoomToGame lifts it on the way back.
void CGameScene::CrossGameToTrophyRoom()
{
    CTrophyRoomDialog* room = _common_dialogs ? _common_dialogs->_trophy_room.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        ClearBoardEffects();
        _field->CloseEx();
        ClosePanels();
        _screen_fader->FadeTo(CScreenFader::k_black);
        LogLevelEvent("Open TrophyRoom", { { "scene", "game" } });
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_screen_fader))
            break;
        if (room)
            room->Open();
        SetCrossStep(2);
        break;
    case 2:
        if (!Opening(room))
            FinishCrossInto(gss_trophy_room);
        break;
    default:
        break;
    }
}

void CGameScene::CrossTrophyRoomToGame()
{
    CTrophyRoomDialog* room = _common_dialogs ? _common_dialogs->_trophy_room.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        if (room)
            room->Close();
        SetCrossStep(1);
        break;
    case 1:
        if (Closing(room))
            break;
        // Runs between the room's closing and the lifting of the black, so the game is prepared
        // again before the player can see it.
        PrecacheGame(true);
        _screen_fader->FadeTo(0);
        SetCrossStep(2);
        break;
    case 2:
        if (!Uncovered(_screen_fader))
            break;
        _field->OpenEx();
        StartPanelDelay();
        SetCrossStep(3);
        break;
    case 3:
        if (!PanelsMayOpen())
            break;
        OpenPanels();
        SetCrossStep(4);
        break;
    case 4:
        if (PanelsSettled())
            FinishCrossInto(gss_game);
        break;
    default:
        break;
    }
}

// Unlike the crossings between states, this one ends with FinishCross and EndScene, entering no
// new state. The board and panels start closing with the fade, and whatever has not finished by
// full black is closed instantly.
void CGameScene::CrossExitToCityView()
{
    switch (CrossStep()) {
    case 0:
        _field->CloseEx();
        ClosePanels();
        _screen_fader->FadeTo(CScreenFader::k_black);
        LogLevelEvent("Show city from game");
        SetCrossStep(1);
        break;
    case 1: {
        if (!Done(_screen_fader))
            break;
        ClearBoardEffects();
        _field->InstantClose();
        InstantClosePanels();
        FinishCross();
        EndScene(k_exit_city);
        // The game's music plays on through the city view.
        _music_restart = false;
        // Other rule variants keep the current track. In this one the city's own music takes over,
        // provided the settings file names an alias.
        if (!IsVlm1())
            break;
        const CXmlFile file(k_city_file, CXmlFile::file_name);
        const std::string alias = file.SelectFirstNode("City")
                                      .SelectFirstNode("SoundTheme")
                                      .SelectFirstNode("Music")
                                      .GetAttrAsString("alias", "");
        if (!alias.empty())
            _sound_theme.Retrack(alias);
        break;
    }
    default:
        break;
    }
}

// Both points take their x from the first one, which makes the anchor a vertical span; the second
// point's own x is dropped. A target of (100, 50) and (140, 90) with offset (10, -5) gives (110,
// 45) and (110, 85).
HintTarget CGameScene::AnchorForHint(const HintTarget& target, const quarn::core::vector2f& offset)
{
    const float x = target.first.x + offset.x;
    return { { x, target.first.y + offset.y }, { x, target.second.y + offset.y } };
}

// Works on the front entry of _hints_to_show, which must not be empty, as front() is read
// unchecked. Step 0 either opens a dialog for the hint or drops it and moves on through
// GoOnAfterHint. While the dialog opens the entry stays at the front; step 1 then takes it off the
// queue and enters gss_hint.
void CGameScene::CrossGameToHint()
{
    switch (CrossStep()) {
    case 0: {
        const std::uint32_t slot = static_cast<std::uint32_t>(_hints_to_show.front());
        const UserEventHintData& hint = data::user_events->GetHintToShow(slot);
        if (hint.kind != UEHK_EMPTY && !IsHintTargetOnScreen(hint)) {
            // Never an arrow at a bonus the player cannot see: the hint waits
            // for the next time that bonus is ready.
            data::user_events->RenounceHint(slot);
        } else if (hint.kind != UEHK_EMPTY) {
            const HintTarget target = GetTargetForHint(hint);
            // Four zeros mean that no target was found. That matters for arrows alone, since the
            // other dialog types do not need a place to point at.
            const bool zero = target.first.x == 0.0f && target.first.y == 0.0f && target.second.x == 0.0f
                && target.second.y == 0.0f;
            // An arrow without a target is never shown. If it is a tutorial step for an upright
            // move it is renounced first so that it can come again; otherwise it is just cleared
            // from the queue below.
            if (hint.dialog_type == HINT_ARROW && zero && hint.kind == UEHK_TUTORIAL && hint.if_data
                && AimOfHint(hint.if_data->type) == HintAim::upright_move) {
                // No such move on this board: the step waits for its rule to
                // fire again, on a later board.
                data::user_events->RenounceHint(slot);
            } else if (hint.dialog_type != HINT_ARROW || !zero) {
                // The arrow's box stays off the board it points into.
                const HintKeepClear board
                    = data::game::level.avail() ? data::game::level->ScrHintKeepClear() : HintKeepClear {};
                if (_common_dialogs)
                    _hint_dialog = _common_dialogs->GetHintDialog(hint.dialog_type,
                        static_cast<unsigned long>(hint.page), AnchorForHint(target, hint.offset), board);
                if (hint.dialog_type == HINT_INFO || hint.dialog_type == HINT_CITY) {
                    std::map<std::string, std::string> parameters = analytics_utils::GetStdLogEventParams();
                    parameters["Trophy"] = hint.event_id;
                    analytics_utils::LogEvent("Got Trophy", parameters);
                }
            }
        }
        // This test relies on _hint_dialog being empty when no dialog was fetched above.
        // CrossHintToGame and CrossHintToFacebook keep that true by resetting it once the box has
        // closed.
        if (_hint_dialog) {
            // The trophy the box shows is on disk by the time it is up, with the
            // board as it stands: a kill after it loses neither.
            if (data::user_events->ShowsTrophy(hint))
                SaveGameData();
            _hint_dialog->Open();
            // An arrow points into the board, so the board stays bright for it; other boxes dim
            // it.
            if (hint.dialog_type != HINT_ARROW)
                _dim_fader->FadeTo(CScreenFader::k_dim);
            if (_field->Bonuses().HasSelectedBonus())
                _field->UnSelectBonus(false);
            // The looping move hint is stopped by whichever crossing leaves the hint, and the
            // moves disabled here are enabled again there, after the dialog has gone.
            if (hint.if_data && hint.if_data->type == IF_GAME_SHOW_MOVE_HINT) {
                _field->LoopMoveHint(true);
                _field->DisableMoves(1);
            } else {
                _field->DisableMoves(0);
            }
            SetCrossStep(1);
        } else {
            // The depot's slot and its entry in the queue are dropped together. If the entry
            // stayed, the same hint would be tried again on the next round.
            data::user_events->ClearHintToShow(slot);
            _hints_to_show.erase(_hints_to_show.begin());
            // A won level waits behind its hints; one that shows nothing must not stop it.
            GoOnAfterHint();
        }
        break;
    }
    case 1: {
        if (Opening(_hint_dialog.get()))
            break;
        const std::uint32_t slot = static_cast<std::uint32_t>(_hints_to_show.front());
        // The event id is copied before the slot is cleared, because CrossHintToFacebook needs it
        // later, when the hint has left the queue.
        _hint_owner = data::user_events->GetHintToShow(slot).event_id;
        data::user_events->ClearHintToShow(slot);
        _hints_to_show.erase(_hints_to_show.begin());
        FinishCrossInto(gss_hint);
        break;
    }
    default:
        break;
    }
}

// More than a test: it drops entries from the front until one is worth showing after a level's
// result, and leaves that one at the front for CrossGameToHint. With a tutorial step, an empty
// slot and a third hint of another kind, the first is renounced and cleared, the second cleared,
// and the result is true with the third in front.
bool CGameScene::NextHintShows()
{
    while (!_hints_to_show.empty() && data::user_events.avail()) {
        const std::uint32_t slot = static_cast<std::uint32_t>(_hints_to_show.front());
        const int kind = data::user_events->GetHintToShow(slot).kind;
        if (kind != UEHK_EMPTY && kind != UEHK_TUTORIAL)
            return true;
        // A tutorial step waits for a later level.
        if (kind == UEHK_TUTORIAL)
            data::user_events->RenounceHint(slot);
        data::user_events->ClearHintToShow(slot);
        _hints_to_show.erase(_hints_to_show.begin());
    }
    return false;
}

// Picks what follows a hint, in order of priority. A pending level completion comes first, then
// the remaining hints and the crossing stored in _after_hints, and play resumes if neither is set.
// In that last case, hints still queued are left where they are.
void CGameScene::GoOnAfterHint()
{
    if (_completion_pending)
        return ChainCross(&CGameScene::CrossPrepareLevelCompletion);
    if (_after_hints) {
        if (NextHintShows())
            return ChainCross(&CGameScene::CrossGameToHint);
        // The exchange empties _after_hints before the stored crossing starts, so it runs once and
        // later hints return to play as usual.
        return ChainCross(std::exchange(_after_hints, nullptr));
    }
    FinishCrossInto(gss_game);
}

void CGameScene::CrossHintToGame()
{
    // After a level's result the dim stays for what follows it.
    const bool lifts = !_after_hints;
    switch (CrossStep()) {
    case 0:
        _field->LoopMoveHint(false);
        if (_hint_dialog)
            _hint_dialog->Close();
        if (lifts)
            _dim_fader->FadeTo(0);
        SetCrossStep(1);
        break;
    case 1:
        // When the dim is meant to stay, waiting for it to uncover the board would never end, so
        // that case just waits for its fade to be done.
        if (!(lifts ? Uncovered(_dim_fader) : Done(_dim_fader)) || Closing(_hint_dialog.get()))
            break;
        if (_hint_dialog)
            _hint_dialog->DiscardResources();
        _hint_dialog.reset();
        _field->EnableMoves();
        GoOnAfterHint();
        break;
    default:
        break;
    }
}

// Steps 1 and 2 try the post, with the hint still open behind it. If it cannot start or is
// refused, the scene returns to gss_hint. Once confirmed, step 21 closes the hint, step 3 shows
// the reward, and step 4 clears the dim and goes on as CrossHintToGame does.
void CGameScene::CrossHintToFacebook()
{
    CFacebookRewardDialog* reward = _common_dialogs ? _common_dialogs->_facebook_reward.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        _field->LoopMoveHint(false);
        SetCrossStep(1);
        RepeatCross();
        break;
    case 1:
        // A new post is made for each try; one left over from a refused try is replaced here.
        _social_post = std::make_unique<CSocialPost>(_social_wall);
        if (!_social_post->Start(_hint_owner)) {
            FinishCrossInto(gss_hint);
            break;
        }
        SetCrossStep(2);
        break;
    case 2:
        // Called each frame with the frame's time; while the post is waiting the step stays at 2.
        switch (_social_post->Update(_frame_dt)) {
        case CSocialPost::post_waiting:
            break;
        case CSocialPost::post_refused:
            // The hint stays open for another choice.
            FinishCrossInto(gss_hint);
            break;
        case CSocialPost::post_confirmed:
            if (_hint_dialog)
                _hint_dialog->Close();
            SetCrossStep(21);
            break;
        }
        break;
    case 21:
        if (Closing(_hint_dialog.get()))
            break;
        if (_hint_dialog)
            _hint_dialog->DiscardResources();
        _hint_dialog.reset();
        // The hint is gone before the reward opens, so the two boxes never overlap. Without a
        // reward dialog, step 3 is skipped and the dim lifts at once.
        if (reward) {
            _social_post->ShowReward(*reward);
            SetCrossStep(3);
        } else {
            _dim_fader->FadeTo(0);
            SetCrossStep(4);
        }
        break;
    case 3:
        // Take is not reached while the dialog is opening. After that, code 2 alone closes the
        // reward; any other value leaves it up for another frame.
        if (Opening(reward) || Take(reward) != 2)
            break;
        reward->Close();
        _dim_fader->FadeTo(0);
        SetCrossStep(4);
        break;
    case 4:
        if (Closing(reward) || !Uncovered(_dim_fader))
            break;
        // The reward was credited once, when the post was confirmed.
        _social_post.reset();
        _field->EnableMoves();
        GoOnAfterHint();
        break;
    default:
        break;
    }
}
