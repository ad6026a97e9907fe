// The menu scene's crossings: each runs once a frame while the scene crosses,
// doing a step's actions once and then waiting for the step's condition.
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/kernel/log.h"
#include "quarn/os/os_ios.h"
#include "quarn/os/os_run.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/systems/cursor.h"
#include "quarn/systems/values.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/city/common_city.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"
#include "velmora/scenes/common/facebook_reward_dialog.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/intro_dialog.h"
#include "velmora/scenes/common/social_post.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/menu/add_user_dialog.h"
#include "velmora/scenes/menu/adventure_restart_dialog.h"
#include "velmora/scenes/menu/blitz_continue_dialog.h"
#include "velmora/scenes/menu/blitz_dialog.h"
#include "velmora/scenes/menu/blitz_help_dialog.h"
#include "velmora/scenes/menu/blitz_start_dialog.h"
#include "velmora/scenes/menu/bottom_menu_panel.h"
#include "velmora/scenes/menu/delete_user_dialog.h"
#include "velmora/scenes/menu/download_next_game_dialog.h"
#include "velmora/scenes/menu/exit_dialog.h"
#include "velmora/scenes/menu/extras_dialog.h"
#include "velmora/scenes/menu/extras_pages_dialog.h"
#include "velmora/scenes/menu/extras_play_denied_dialog.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/menu/options_dialog.h"
#include "velmora/scenes/menu/top_menu_panel.h"
#include "velmora/scenes/menu/tourney_dialog.h"
#include "velmora/scenes/menu/tourney_start_level_dialog.h"
#include "velmora/scenes/menu/user_exists_dialog.h"
#include "velmora/scenes/menu/user_select_dialog.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/crossing_steps.h"
#include "velmora/widgets/more_games.h"
#include "velmora/widgets/screen_fader.h"

using namespace quarn;
using namespace crossing_steps;

namespace {

// CrossMainToAdventure hands this same number to Precache before the intro and to PurgeUnused once
// the epoch selector is up, so the two calls must stay in agreement.
constexpr std::uint32_t k_intro_samples = 4;
const char* const k_intro_particles = "settings/particles_intro.xml";
const char* const k_epochs_particles = "settings/particles_epochs.xml";

// Takes a widget that may be missing, such as the trophy room when there are no common dialogs,
// and does nothing on null.
void CloseIf(AWidget* widget)
{
    if (widget)
        widget->Close();
}

// A closed name entry lets go of the keys, so Escape reaches the scenes again.
void ReleaseNameEntry(AWidget* entry)
{
    if (entry)
        entry->LoseFocus();
    // Runs even when the entry is null: the keyboard belongs to the platform, not to the dialog.
    if (os::ios.available())
        os::ios->HideScreenKeyboard();
}

// With no values store, or with the fallback 0, this is false. When it is true,
// CrossEnterMainFinishCheck shows no button appearances, and CrossMainToAdventure plays no intro
// and does not skip the epoch selector when all epochs are built.
bool Vlm1()
{
    return engine::values.available() && engine::values->FindVal<int>("vlm1", 0) != 0;
}

// Gives the current user as a plain pointer, or null when there is none. The crossings call it
// afresh each frame instead of keeping the pointer between steps, and they must test it before
// use.
CUser* User()
{
    return data::user.avail() ? &*data::user : nullptr;
}

// Passes BD_NONE for every mode, Blitz included; the Blitz crossings read their difficulty from
// the user's _blz_difficulty instead. Without a user the call does nothing.
void SetMode(int mode)
{
    if (CUser* user = User())
        user->SetGameMode(mode, BD_NONE);
}

void ShowPointer(bool show)
{
    if (!engine::cursor.available())
        return;
    if (show)
        engine::cursor->Show();
    else
        engine::cursor->Hide();
}

// The range test comes before the indexing: BD_NONE, or a value equal to k_blitz_difficulty_count
// or above it, yields null instead of an element outside the valid difficulties. Callers must
// therefore expect null even when a user exists.
CUser::BlitzData* CurrentBlitz()
{
    CUser* user = User();
    if (!user || user->_blz_difficulty <= BD_NONE || user->_blz_difficulty >= k_blitz_difficulty_count)
        return nullptr;
    return &user->_blz_data[user->_blz_difficulty];
}

// A null run counts as having no save point, so the result of CurrentBlitz can be passed in
// untested.
bool HasSavePoint(const CUser::BlitzData* run)
{
    return run && run->save_point != k_none;
}

// Where the next part of the game is had; empty as shipped.
std::string NextPartAddress()
{
    // An absent values store and an unset address both come out as an empty string, which
    // CrossEnterMain takes as a reason not to make the offer.
    return engine::values.available() ? engine::values->FindVal<std::string>("download_next_game_url", "")
                                      : std::string();
}

} // namespace

// Entering the main menu.

void CMenuScene::CrossEnterMain()
{
    // Step 0 prepares the menu and starts the curtain from black towards clear; step 1 waits until
    // it is clear and the panels are open, then picks the next crossing. Throughout these
    // crossings Uncovered is the wait after a fade to 0, and Done the wait after a fade to black
    // or to the dim.
    switch (CrossStep()) {
    case 0:
        PrecacheMain();
        _curtain->FadeIn(CScreenFader::k_black, 0);
        ApplyUser();
        OpenPanels();
        RestartTheme();
        SetCrossStep(1);
        // Trophies and score are sent in step 0, so they go out once per entry into the menu and
        // not on each frame of the fade.
        if (CUser* user = User()) {
            user->SendGameCenterTrophies();
            if (os::ios.available()) {
                const std::string board = engine::values.available()
                    ? engine::values->FindVal<std::string>("leaderboard_id", "")
                    : std::string();
                os::ios->ReportScore(
                    static_cast<std::uint32_t>(user->GetScore(GM_ADVENTURE, 0)), board.c_str());
            }
        }
        break;
    case 1: {
        if (!Uncovered(_curtain) || PanelsOpening())
            break;
        // Without a player there is nobody to check buttons or offers for, so the crossing that
        // asks for a name is chained and the rest of this step is skipped.
        if (!data::profiles.avail() || data::profiles->GetUsersCount() == 0) {
            ChainCross(&CMenuScene::CrossMainToNewUser, _state.GetSavedState());
            break;
        }
        AllowConstructionInfo(true);
        const CUser* user = User();
        // No offer of a part that no address leads to.
        if (user && user->_adv_is_completed && !_download_next_game_dialog->WasShown()
            && !NextPartAddress().empty()) {
            // Marked before the chain, so the next entry finds WasShown true and goes straight to
            // the finish check. CrossMainToAdventure clears the mark when a started adventure is
            // continued, which lets the offer come up again.
            _download_next_game_dialog->SetShown(true);
            ChainCross(&CMenuScene::CrossMainToDownloadNextGame, mss_main);
        } else {
            ChainCross(&CMenuScene::CrossEnterMainFinishCheck, mss_main);
        }
        break;
    }
    default:
        break;
    }
}

// Has no steps: it does its work and finishes in a single call. CrossEnterMain chains to it
// directly, or by way of CrossMainToDownloadNextGame, so both routes end with the same button
// checks.
void CMenuScene::CrossEnterMainFinishCheck()
{
    CUser* user = User();
    if (user && !Vlm1()) {
        // Each of the three buttons has its own flag in the user, set together with the
        // appearance, so the effect is not repeated while the flag stays set. With a user who has
        // trophies and an enabled tourney but no Blitz, the first two buttons appear now and the
        // Blitz flag stays false for a later entry.
        if (!user->_trophies.empty() && !user->_was_menu_trophy_button_shown) {
            _top_panel->AppearTrophyButton();
            user->_was_menu_trophy_button_shown = true;
        }
        if (user->_trn_is_enabled && !user->_was_menu_tourney_button_shown) {
            _bottom_panel->AppearTourneyButton();
            user->_was_menu_tourney_button_shown = true;
        }
        if (user->_blz_is_enabled && !user->_was_menu_blitz_button_shown) {
            _bottom_panel->AppearBlitzButton();
            user->_was_menu_blitz_button_shown = true;
        }
    }
    FinishCrossInto(mss_main);
}

// Starts no fade of its own; the curtain test only holds the crossing back if something is still
// covering the screen.
void CMenuScene::CrossCityViewToMain()
{
    switch (CrossStep()) {
    case 0:
        AllowConstructionInfo(true);
        OpenPanels();
        SetCrossStep(1);
        break;
    case 1:
        if (Uncovered(_curtain) && !PanelsOpening())
            FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

// The city views.

void CMenuScene::CrossMainToCityView()
{
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        // Construction info is held back only while the panels close, and is allowed again before
        // the scene is left.
        AllowConstructionInfo(false);
        SetCrossStep(1);
        break;
    case 1:
        if (PanelsClosing())
            break;
        AllowConstructionInfo(true);
        // Set before LeaveWith, so the flag is in place when the scene is left. Only the two city
        // exits set it; the exits to the game, the shop and quitting do not.
        _keep_music = true;
        LeaveWith(k_exit_city);
        break;
    default:
        break;
    }
}

// Unlike CrossMainToCityView this one goes through black, so it waits for the curtain alone and
// cuts short any panel that is still closing.
void CMenuScene::CrossMainToBestCityView()
{
    switch (CrossStep()) {
    case 0:
        AllowConstructionInfo(false);
        ClosePanels();
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_curtain))
            break;
        InstantClosePanels();
        AllowConstructionInfo(true);
        _keep_music = true;
        LeaveWith(k_exit_best_city);
        break;
    default:
        break;
    }
}

// The trophy room.

void CMenuScene::CrossMainToTrophyRoom()
{
    // The room hangs off the common dialogs, which may be missing, so the pointer is looked up on
    // every call and tested before Open.
    CTrophyRoomDialog* room = _common_dialogs ? _common_dialogs->_trophy_room.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        _curtain->FadeOut(0, CScreenFader::k_black);
        analytics_utils::LogEvent(
            "Open TrophyRoom", { { "scene", "menu" }, { "level", analytics_utils::CurrentLevel() } });
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_curtain))
            break;
        // The change of screen is made under full black: panels finished, room opened, city
        // hidden. This crossing does not lift the curtain; CrossTrophyRoomToMain later fades it to
        // 0.
        FinishPanelsClosing();
        if (room)
            room->Open();
        ShowCity(false);
        SetCrossStep(2);
        break;
    case 2:
        if (!Opening(room))
            FinishCrossInto(mss_trophy_room);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossTrophyRoomToMain()
{
    CTrophyRoomDialog* room = _common_dialogs ? _common_dialogs->_trophy_room.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        CloseIf(room);
        SetCrossStep(1);
        break;
    case 1:
        // The room has to be fully closed before the city returns and the curtain starts to lift,
        // otherwise both would be seen at once.
        if (Closing(room))
            break;
        PrecacheMain();
        ShowCity(true);
        _curtain->FadeTo(0);
        OpenPanels();
        SetCrossStep(2);
        break;
    case 2:
        if (Uncovered(_curtain) && !PanelsOpening())
            FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

// Options and help.

void CMenuScene::CrossMainToOptions()
{
    // The pattern for a dialog over the menu: open it and dim together in step 0, then enter the
    // dialog's state only when it has finished opening. The panels stay open, so the way back does
    // not have to reopen them.
    switch (CrossStep()) {
    case 0:
        _options_dialog->Open();
        _dimmer->FadeTo(CScreenFader::k_dim);
        SetCrossStep(1);
        break;
    case 1:
        if (!Opening(_options_dialog.get()))
            FinishCrossInto(mss_options);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossOptionsToMain()
{
    switch (CrossStep()) {
    case 0:
        // Closing and undimming start in the same frame, and step 1 waits for both, so the order
        // in which they end does not matter.
        CloseForMain(_options_dialog);
        _dimmer->FadeTo(0);
        SetCrossStep(1);
        break;
    case 1:
        // The menu takes the player's input once it reads; the dim lifts on by itself.
        if (Uncovered(_dimmer) && !Closing(_options_dialog.get()))
            FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

// The whole visit to the help happens inside this crossing: options close, help opens, the player
// answers, help closes. It ends in the main menu and not back in the options.
void CMenuScene::CrossOptionsToHelp()
{
    CHelpDialog* help = _common_dialogs ? _common_dialogs->_help_dialog.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        // The dim stays: the help takes the options' place over the menu.
        _options_dialog->Close();
        SetCrossStep(1);
        break;
    case 1:
        // The help is opened only after the options are gone, so the two dialogs do not overlap.
        if (Closing(_options_dialog.get()))
            break;
        if (help)
            help->Open();
        SetCrossStep(2);
        break;
    case 2:
        if (!Opening(help))
            SetCrossStep(3);
        break;
    case 3:
        // Waits for the answer 4 from the help. When there is no help dialog the test is skipped,
        // since no answer could ever come and the crossing would hang here.
        if (help && Take(help) != 4)
            break;
        CloseForMain(_common_dialogs ? _common_dialogs->_help_dialog : nullptr);
        _dimmer->FadeTo(0);
        SetCrossStep(4);
        break;
    case 4:
        if (Uncovered(_dimmer) && !Closing(help))
            FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

// Hints.

void CMenuScene::CrossMainToHint()
{
    // Worked out anew on each call, so step 0 and step 1 agree on the slot only while the front of
    // _pending_hints stays the same between them. An empty list gives slot 0, and the steps test
    // for that case before touching the list.
    const std::uint32_t slot
        = _pending_hints.empty() ? 0u : static_cast<std::uint32_t>(_pending_hints.front());
    switch (CrossStep()) {
    case 0: {
        UserEventHintData hint;
        if (data::user_events.avail() && !_pending_hints.empty())
            hint = data::user_events->GetHintToShow(slot);
        const core::point2<float> at { hint.offset.x, hint.offset.y };
        // Both points of the target are the same offset, so the hint aims at a single spot and not
        // at an area.
        const HintTarget target { at, at };
        // Drops the dialog of an earlier hint first, so that a null pointer below means that this
        // hint has none.
        _hint_dialog.reset();
        if (_common_dialogs && hint.kind != UEHK_EMPTY)
            _hint_dialog = _common_dialogs->GetHintDialog(
                hint.dialog_type, static_cast<unsigned long>(hint.page), target);
        if (hint.dialog_type == HINT_INFO || hint.dialog_type == HINT_CITY) {
            std::map<std::string, std::string> parameters = analytics_utils::GetStdLogEventParams();
            parameters["Trophy"] = hint.event_id;
            analytics_utils::LogEvent("Got Trophy", parameters);
        }
        // A hint without a dialog is still used up: its slot is cleared and it leaves the front of
        // the list. Otherwise the same entry would be tried again each time this crossing ran, and
        // those behind it would never have their turn.
        if (!_hint_dialog) {
            FinishCrossInto(mss_main);
            if (data::user_events.avail() && !_pending_hints.empty())
                data::user_events->ClearHintToShow(slot);
            if (!_pending_hints.empty())
                _pending_hints.erase(_pending_hints.begin());
            break;
        }
        // The trophy the box shows is on disk by the time it is up.
        if (data::user_events.avail() && data::user_events->ShowsTrophy(hint))
            SaveGameData();
        _hint_dialog->Open();
        // An arrow hint leaves the menu undimmed; the other types dim it. CrossHintToMain fades to
        // 0 in both cases.
        if (hint.dialog_type != HINT_ARROW)
            _dimmer->FadeTo(CScreenFader::k_dim);
        // Kept for CrossHintToFacebook, which starts its post with this id after the hint itself
        // has been cleared from the depot.
        _hint_event_id = hint.event_id;
        SetCrossStep(1);
        break;
    }
    case 1:
        if (Opening(_hint_dialog.get()))
            break;
        // The hint is cleared and taken off the list only once its dialog is fully open, so until
        // then it still counts as waiting. ClearHintToShow uses the slot read at the top of the
        // call, before the erase changes the front.
        FinishCrossInto(mss_hint);
        if (data::user_events.avail())
            data::user_events->ClearHintToShow(slot);
        if (!_pending_hints.empty())
            _pending_hints.erase(_pending_hints.begin());
        break;
    default:
        break;
    }
}

void CMenuScene::CrossHintToMain()
{
    switch (CrossStep()) {
    case 0:
        CloseForMain(_hint_dialog);
        _dimmer->FadeTo(0);
        SetCrossStep(1);
        break;
    case 1:
        // The dialog object is kept until it has finished closing and is released only after that,
        // because Closing still needs it on each frame of the wait.
        if (!Uncovered(_dimmer) || Closing(_hint_dialog.get()))
            break;
        FinishCrossInto(mss_main);
        _hint_dialog.reset();
        break;
    default:
        break;
    }
}

// Runs 0, 1, 2, 21, 3, 4: post, wait for the outcome, close the hint, show the reward, close the
// reward. Step 21 stands between 2 and 3 despite its number. A post that cannot start or is
// refused goes back to the hint, which has not been touched by then.
void CMenuScene::CrossHintToFacebook()
{
    CFacebookRewardDialog* reward = _common_dialogs ? _common_dialogs->_facebook_reward.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        SetCrossStep(1);
        // Step 0 has nothing to wait for, so it asks for the crossing to be run again instead of
        // letting a step pass.
        _state.RepeatCross();
        break;
    case 1:
        // Held in a member because it must outlive this call: step 2 polls it, step 21 shows the
        // reward through it, and step 4 lets it go.
        _social_post = std::make_unique<CSocialPost>(_social_wall);
        if (!_social_post->Start(_hint_event_id)) {
            FinishCrossInto(mss_hint);
            break;
        }
        SetCrossStep(2);
        break;
    case 2:
        // A fixed 1/60 second is passed per call and not a measured time, so 120 calls hand over 2
        // seconds in total.
        switch (_social_post->Update(1.0f / 60.0f)) {
        case CSocialPost::post_waiting:
            break;
        case CSocialPost::post_refused:
            // The hint stays open for another choice.
            FinishCrossInto(mss_hint);
            break;
        case CSocialPost::post_confirmed:
            CloseIf(_hint_dialog.get());
            SetCrossStep(21);
            break;
        }
        break;
    case 21:
        if (Closing(_hint_dialog.get()))
            break;
        // Resources are discarded while the dialog still exists, then the dialog is released. This
        // waits for the closing to end, and the reward is shown only afterwards.
        if (_hint_dialog)
            _hint_dialog->DiscardResources();
        _hint_dialog.reset();
        // Without a reward dialog step 3 would have nothing to wait for, so the dim is lifted here
        // and the crossing goes straight to step 4. With one, the dim laid for the hint stays
        // until the reward has been answered.
        if (reward) {
            _social_post->ShowReward(*reward);
            SetCrossStep(3);
        } else {
            _dimmer->FadeTo(0);
            SetCrossStep(4);
        }
        break;
    case 3:
        // Opening is tested first, so Take is not called until the reward is fully open; only the
        // answer 2 moves on.
        if (Opening(reward) || Take(reward) != 2)
            break;
        // No test of _common_dialogs is needed: step 3 is entered only when reward was found
        // through it.
        CloseForMain(_common_dialogs->_facebook_reward);
        _dimmer->FadeTo(0);
        SetCrossStep(4);
        break;
    case 4:
        if (Closing(reward) || !Uncovered(_dimmer))
            break;
        // The reward was credited once, when the post was confirmed.
        _social_post.reset();
        FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

// The exit question.

void CMenuScene::CrossMainToExit()
{
    switch (CrossStep()) {
    case 0:
        _exit_dialog->Open();
        _dimmer->FadeTo(CScreenFader::k_dim);
        SetCrossStep(1);
        break;
    case 1:
        if (!Opening(_exit_dialog.get()))
            FinishCrossInto(mss_exit);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossExitToMain()
{
    switch (CrossStep()) {
    case 0:
        CloseForMain(_exit_dialog);
        _dimmer->FadeTo(0);
        SetCrossStep(1);
        break;
    case 1:
        if (Uncovered(_dimmer) && !Closing(_exit_dialog.get()))
            FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossExitToQuit()
{
    // The exit dialog's closing is not waited for, as the curtain covers it; black is the only
    // condition for leaving.
    switch (CrossStep()) {
    case 0:
        _exit_dialog->Close();
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        // The game object ends the run on this code and saves as on closing.
        if (Done(_curtain))
            LeaveWith(k_exit_quit);
        break;
    default:
        break;
    }
}

// Adventure.

void CMenuScene::CrossMainToAdventure()
{
    CUser* user = User();
    CEpochSelectorDialog* selector = _common_dialogs ? _common_dialogs->_epoch_selector.get() : nullptr;
    // The common tail of both restart dialogs. It only closes things and heads for step 1, so
    // _reconstruct_city and _play_intro must be set before it is called; step 1 reads them when
    // the screen is black.
    const auto restart = [this, user](CAdventureRestartDialog* dialog) {
        dialog->Close();
        ClosePanels();
        _curtain->FadeOut(0, CScreenFader::k_black);
        SetCrossStep(1);
        (void)user;
    };
    // Needs a user: it is called from steps 4 and 5, which are reached only after step 0 has
    // tested for one. The trophy room is reset along with the adventure so it does not keep
    // showing the old run, and the intro plays only if this user has not had it yet.
    const auto new_game = [this, user, &restart](CAdventureRestartDialog* dialog) {
        user->StartAdventure();
        if (_common_dialogs && _common_dialogs->_trophy_room)
            _common_dialogs->_trophy_room->ResetTrophies();
        _reconstruct_city = true;
        _play_intro = !user->_was_intro_shown;
        restart(dialog);
    };
    switch (CrossStep()) {
    case 0:
        // There is no adventure to enter without a user, so the crossing ends without naming a new
        // state.
        if (!user) {
            FinishCross();
            break;
        }
        if (user->_adv_is_started) {
            ClosePanels();
            // Going on with a started adventure takes back the mark set in CrossEnterMain, so the
            // next part can be offered again later.
            _download_next_game_dialog->SetShown(false);
            _curtain->FadeOut(0, CScreenFader::k_black);
            SetCrossStep(1);
        } else if (!user->_adv_is_finished) {
            user->StartAdventure();
            if (_common_dialogs && _common_dialogs->_trophy_room)
                _common_dialogs->_trophy_room->ResetTrophies();
            ClosePanels();
            _curtain->FadeOut(0, CScreenFader::k_black);
            _play_intro = true;
            // The pointer is hidden for the fade into the intro and comes back in step 1, which
            // shows it on every route.
            ShowPointer(false);
            SetCrossStep(1);
        } else {
            _dimmer->FadeTo(CScreenFader::k_dim);
            // Which dialog opens depends on how the adventure ended. The panels are left open
            // here, because the answer may lead back to the menu; the restart lambda closes them
            // if it does not.
            if (user->_adv_is_completed) {
                _restart_complete_dialog->Open();
                SetCrossStep(4);
            } else {
                _restart_fail_dialog->Open();
                SetCrossStep(5);
            }
        }
        break;
    case 1: {
        if (!Done(_curtain))
            break;
        InstantClosePanels();
        // The restart dialogs leave the menu dimmed, so the dim is dropped at once under the black
        // curtain.
        _dimmer->SetFade(0);
        // The city is rebuilt only after a restart. The flag is cleared on both branches, so a
        // request cannot linger when there is no city to rebuild.
        if (_reconstruct_city && _common_city) {
            _common_city->Reconstruct(CUser::CT_CURRENT);
            _reconstruct_city = false;
        } else {
            _reconstruct_city = false;
        }
        ShowPointer(true);
        if (_play_intro && !Vlm1() && _common_dialogs) {
            PrecacheScreen(nullptr, k_intro_particles, true);
            ShowCity(false);
            // Loaded just before it is needed, since step 2 unloads the intro again after it
            // closes. The pointer is tested after the reload, not before it.
            _common_dialogs->ReloadIntro();
            if (_common_dialogs->_intro_dialog) {
                AttachWidget(_common_dialogs->_intro_dialog);
                _common_dialogs->_intro_dialog->Open();
            }
            if (engine::rm::sound_cache.available()) {
                // Unused sounds are purged before the intro's are loaded; the other way round, the
                // fresh ones could be purged before they had been played.
                engine::rm::sound_cache->PurgeUnused(0xFFFFFFFFu);
                engine::rm::sound_cache->Precache(k_intro_samples);
            }
            _play_intro = false;
        }
        StopTheme();
        SetCrossStep(2);
        break;
    }
    case 2: {
        const auto& intro = _common_dialogs ? _common_dialogs->_intro_dialog : nullptr;
        // Holds here for as long as the intro runs. With no intro dialog the test fails and the
        // step goes on in the same call, so a continued adventure does not stop at this point.
        if (intro && !intro->IsClosed())
            break;
        if (intro)
            _common_dialogs->UnloadIntro();
        // With all epochs built the selector is skipped, and the curtain, still black, stays down
        // for CrossAdventureToPlayGame.
        if (!Vlm1() && user && user->IsBuiltAllEpochs()) {
            SetMode(GM_ADVENTURE);
            ChainCross(&CMenuScene::CrossAdventureToPlayGame, _state.GetSavedState());
            break;
        }
        // The selector stands over the city dimmed, as the menu's other dialogs do.
        ShowCity(true);
        // Set at once and not faded, because the curtain still hides it: the dim is already in
        // place when the curtain lifts.
        _dimmer->SetFade(CScreenFader::k_dim);
        if (selector) {
            PrecacheScreen(selector, k_epochs_particles, true);
            // The flag is read here and set a few lines further down. Swapping the two would mean
            // that tune_arrive was never used, not even on the first visit.
            selector->Tune(user && !user->_was_adv_first_epoch_opened ? CEpochSelectorDialog::tune_arrive
                                                                      : CEpochSelectorDialog::tune_play);
            selector->Open();
        }
        if (user)
            user->_was_adv_first_epoch_opened = true;
        _curtain->FadeTo(0);
        SetCrossStep(3);
        break;
    }
    case 3:
        if (!Uncovered(_curtain) || Opening(selector))
            break;
        if (engine::rm::sound_cache.available())
            engine::rm::sound_cache->PurgeUnused(k_intro_samples);
        // The step is moved on before the event and the rating page, so both happen once per
        // crossing. They are left out while _i_epoch is 0.
        SetCrossStep(31);
        if (user && user->_i_epoch != 0) {
            analytics_utils::LogEvent("Showrater", { { "level", analytics_utils::CurrentLevel() } });
            if (os::ios.available())
                os::ios->OpenRatePage();
        }
        break;
    case 31:
        if (selector)
            selector->_start_appear = true;
        SetMode(GM_ADVENTURE);
        FinishCrossInto(mss_adventure);
        break;
    case 4:
        // Waits on Done and not Uncovered, since the dimmer is heading for the dim and not for
        // clear. Answers are taken only when the dialog has opened too.
        if (!Done(_dimmer) || Opening(_restart_complete_dialog.get()))
            break;
        // The completed adventure's dialog has two useful answers: 6 starts a new game, 4 goes
        // back to the menu by way of step 6. Other values keep the step waiting.
        switch (Take(_restart_complete_dialog.get())) {
        case 6:
            new_game(_restart_complete_dialog.get());
            break;
        case 4:
            _restart_complete_dialog->Close();
            _dimmer->FadeTo(0);
            SetCrossStep(6);
            break;
        default:
            break;
        }
        break;
    case 5:
        if (!Done(_dimmer) || Opening(_restart_fail_dialog.get()))
            break;
        // After a failed adventure 6 starts a new game just as in step 4, while 5 restarts the
        // adventure. Neither leads back to the menu.
        switch (Take(_restart_fail_dialog.get())) {
        case 6:
            new_game(_restart_fail_dialog.get());
            break;
        case 5:
            // Differs from new_game in calling RestartAdventure instead of StartAdventure and in
            // leaving out the intro whatever the user has seen. The city is rebuilt in both cases.
            user->RestartAdventure();
            if (_common_dialogs && _common_dialogs->_trophy_room)
                _common_dialogs->_trophy_room->ResetTrophies();
            _reconstruct_city = true;
            _play_intro = false;
            restart(_restart_fail_dialog.get());
            break;
        default:
            break;
        }
        break;
    case 6:
        // Only the answer 4 of step 4 comes here. The panels were not closed on that route, so
        // none are reopened.
        if (Uncovered(_dimmer) && !Closing(_restart_complete_dialog.get()))
            FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossAdventureToMain()
{
    CEpochSelectorDialog* selector = _common_dialogs ? _common_dialogs->_epoch_selector.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        // Everything that changes the look of the scene waits for full black: city shown, dim
        // dropped, panels opening, selector closing, theme restarted. Only then does the curtain
        // lift.
        if (!Done(_curtain))
            break;
        PrecacheMain();
        ShowCity(true);
        _dimmer->SetFade(0);
        OpenPanels();
        CloseIf(selector);
        RestartTheme();
        _curtain->FadeTo(0);
        SetCrossStep(2);
        break;
    case 2:
        if (!Uncovered(_curtain) || Closing(selector) || PanelsOpening())
            break;
        // The mode stays adventure until the menu is ready and is reset just before the state
        // changes.
        SetMode(GM_NONE);
        FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

// Reached from the selector or chained from CrossMainToAdventure when all epochs are built; in the
// second case the curtain is already black when step 0 fades to it.
void CMenuScene::CrossAdventureToPlayGame()
{
    switch (CrossStep()) {
    case 0:
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1: {
        if (!Done(_curtain))
            break;
        if (_common_dialogs && _common_dialogs->_epoch_selector)
            _common_dialogs->_epoch_selector->InstantClose();
        SetMode(GM_ADVENTURE);
        const CUser* user = User();
        // The saved scene picks the exit: AS_SHOP leads to the shop, anything else to the game. A
        // missing user also falls to the game exit.
        LeaveWith(user && user->_adv_cur_scene == AS_SHOP ? k_exit_shop : k_exit_game);
        break;
    }
    default:
        break;
    }
}

// Tourney.

void CMenuScene::CrossMainToTourney()
{
    // Here the dimmer and not the curtain goes to black, and it covers the change from menu to
    // tourney.
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        _dimmer->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_dimmer))
            break;
        FinishPanelsClosing();
        // The dialogs exist only while this mode's menu is up, so they are created before the
        // precaching and the Open that need them. CrossTourneyToMain hands their release to
        // ModeMenuToMain.
        CreateTourneyDialogs();
        PrecacheTourney();
        StopTheme();
        _tourney_dialog->Open();
        ShowCity(false);
        _dimmer->FadeTo(0);
        SetCrossStep(2);
        break;
    case 2:
        if (!Uncovered(_dimmer))
            break;
        SetMode(GM_TOURNEY);
        // Started only when the screen is clear, so the player sees the effects from their
        // beginning.
        _tourney_dialog->StartUpgradingEffects();
        FinishCrossInto(mss_tourney);
        analytics_utils::LogEvent("TourneyMode", {});
        break;
    default:
        break;
    }
}

void CMenuScene::CrossEnterTourney()
{
    // For a scene that begins in the tourney menu. It neither creates nor opens _tourney_dialog,
    // which must already exist by the time step 1 uses it.
    switch (CrossStep()) {
    case 0:
        PrecacheTourney();
        _curtain->FadeIn(CScreenFader::k_black, 0);
        SetCrossStep(1);
        break;
    case 1:
        if (!Uncovered(_curtain))
            break;
        _tourney_dialog->StartUpgradingEffects();
        FinishCrossInto(mss_tourney);
        break;
    default:
        break;
    }
}

// A mode's menu back to the main one behind the dimmer, its dialogs released
// (the dialog is gone after the release, so it is only touched before it).
void CMenuScene::ModeMenuToMain(quarn::CGuiDialog* dialog, void (CMenuScene::*release)())
{
    // Shared by the tourney and Blitz menus. Both callers fetch the dialog pointer afresh on every
    // call, and step 1 is the only one to use it, so the release in that step leaves no later use
    // of the old pointer.
    switch (CrossStep()) {
    case 0:
        _dimmer->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_dimmer))
            break;
        if (dialog)
            dialog->InstantClose();
        RestartTheme();
        (this->*release)();
        PrecacheMain();
        ShowCity(true);
        OpenPanels();
        _dimmer->FadeTo(0);
        SetCrossStep(2);
        break;
    case 2:
        if (!Uncovered(_dimmer))
            break;
        // Only the dimmer is waited for; panels still on their way are brought to their open
        // position instead of being waited for.
        FinishPanelsOpening();
        SetMode(GM_NONE);
        FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossTourneyToMain()
{
    ModeMenuToMain(_tourney_dialog.get(), &CMenuScene::DestroyTourneyDialogs);
}

void CMenuScene::CrossTourneyToPlayGame()
{
    CTourneyStartLevelDialog* start = _tourney_start_level_dialog.get();
    switch (CrossStep()) {
    case 0:
        // The level is set first, so that TuneBonuses runs with the chosen level already in the
        // user.
        if (CUser* user = User())
            user->SetLevel(_tourney_dialog->GetSelectedLevel(), 0, 0);
        // When there is no dialog, or TuneBonuses returns false, the question is skipped and the
        // crossing goes straight to the black curtain of step 3.
        if (start && start->TuneBonuses()) {
            start->Open();
            _dimmer->FadeTo(CScreenFader::k_dim);
            SetCrossStep(1);
        } else {
            _curtain->FadeTo(CScreenFader::k_black);
            SetCrossStep(3);
        }
        break;
    case 1:
        if (Opening(start))
            break;
        // 2 goes on to play and 4 goes back to the tourney menu. The answer 2 leaves the dimmer as
        // it is, and step 3 drops it under black.
        switch (Take(start)) {
        case 2:
            _curtain->FadeTo(CScreenFader::k_black);
            start->Close();
            SetCrossStep(3);
            break;
        case 4:
            _dimmer->FadeTo(0);
            start->Close();
            SetCrossStep(2);
            break;
        default:
            break;
        }
        break;
    case 2:
        if (Uncovered(_dimmer) && !Closing(start))
            FinishCrossInto(mss_tourney);
        break;
    case 3:
        if (!Done(_curtain))
            break;
        if (CUser* user = User()) {
            // The bonus is read only now, after the dialog has closed, so the dialog object must
            // still exist in step 3. It is stored before StartTourney, and RT_NONE stands in when
            // there is no dialog.
            user->SetTourneyBonus(start ? start->GetSelectedBonus() : RT_NONE);
            user->StartTourney(k_none);
        }
        _dimmer->SetFade(0);
        LeaveWith(k_exit_game);
        break;
    default:
        break;
    }
}

// Blitz.

void CMenuScene::CrossMainToBlitz()
{
    // The same order as for the tourney: cover, create, precache, open, uncover. The mode is set
    // only when the screen is clear, just before the state changes.
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        _dimmer->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_dimmer))
            break;
        FinishPanelsClosing();
        CreateBlitzDialogs();
        PrecacheBlitz();
        StopTheme();
        _blitz_dialog->Open();
        ShowCity(false);
        _dimmer->FadeTo(0);
        SetCrossStep(2);
        break;
    case 2:
        if (!Uncovered(_dimmer))
            break;
        SetMode(GM_BLITZ);
        analytics_utils::LogEvent("BlitzMode", {});
        FinishCrossInto(mss_blitz);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossEnterBlitz()
{
    // Expects the Blitz dialogs to be there already; it only precaches and lifts the curtain.
    switch (CrossStep()) {
    case 0:
        PrecacheBlitz();
        _curtain->FadeIn(CScreenFader::k_black, 0);
        SetCrossStep(1);
        break;
    case 1:
        if (Uncovered(_curtain))
            FinishCrossInto(mss_blitz);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossBlitzToMain()
{
    ModeMenuToMain(_blitz_dialog.get(), &CMenuScene::DestroyBlitzDialogs);
}

// Step 5 shows the help if it is still due, and step 1 then chooses: a level in play asks in step
// 6 whether to continue, a save point alone asks in step 2 where to start, and otherwise a new run
// begins at once. Step 3 leaves for the game, step 4 returns to the Blitz menu.
void CMenuScene::CrossBlitzToPlayGame()
{
    CUser* user = User();
    CUser::BlitzData* run = CurrentBlitz();
    const int difficulty = user ? user->_blz_difficulty : BD_NONE;
    // Ends the old run before starting the new one, then refreshes the Blitz menu's buttons, whose
    // run has just changed. It needs a user, which step 1 has tested for before any route leads to
    // it.
    const auto start_over = [this, user, difficulty](bool from_save_point) {
        user->FinishBlitz(difficulty);
        user->StartBlitz(from_save_point, difficulty);
        _blitz_dialog->UpdateButtons();
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(3);
    };
    switch (CrossStep()) {
    case 0:
        // With no valid run the help is skipped, as there would be nowhere to record that it was
        // shown.
        if (run && !run->was_help_shown) {
            _blitz_help_dialog->Open();
            _dimmer->FadeTo(CScreenFader::k_dim);
            SetCrossStep(5);
        } else {
            SetCrossStep(1);
            _state.RepeatCross();
        }
        break;
    case 1:
        if (!user) {
            FinishCrossInto(mss_blitz);
            break;
        }
        if (!user->HasPlayingLevel(GM_BLITZ, difficulty)) {
            if (HasSavePoint(run)) {
                _blitz_start_dialog->Open();
                _dimmer->FadeTo(CScreenFader::k_dim);
                SetCrossStep(2);
            } else {
                // Nothing is in play for this difficulty, so the run is started directly, without
                // the FinishBlitz that start_over makes first.
                user->StartBlitz(false, difficulty);
                _curtain->FadeTo(CScreenFader::k_black);
                SetCrossStep(3);
            }
        } else {
            _blitz_continue_dialog->Open();
            _dimmer->FadeTo(CScreenFader::k_dim);
            SetCrossStep(6);
        }
        break;
    case 2: {
        // This step is reached in two ways: through the help, which may still be closing, and from
        // the continue dialog. Hence it looks at all three dialogs before taking an answer.
        if (Closing(_blitz_help_dialog.get()) || Closing(_blitz_continue_dialog.get())
            || Opening(_blitz_start_dialog.get()))
            break;
        // Taken once and kept, because the value is needed twice: to choose the case, and to tell
        // 4 from 5 inside it.
        const int code_seen = Take(_blitz_start_dialog.get());
        switch (code_seen) {
        case 3:
            _blitz_start_dialog->Close();
            // When step 6 opened the start dialog it left the continue dialog open, so both have
            // to be closed here. On the way from step 1 it was never opened, and the test skips
            // it.
            if (_blitz_continue_dialog->IsOpen())
                _blitz_continue_dialog->Close();
            _dimmer->FadeTo(0);
            SetCrossStep(4);
            break;
        case 4:
        case 5: {
            // 4 starts from the save point and 5 from the beginning: an answer of 4 calls
            // StartBlitz with true, an answer of 5 with false.
            const bool from_save_point = code_seen == 4;
            _blitz_start_dialog->Close();
            if (_blitz_continue_dialog->IsOpen())
                _blitz_continue_dialog->Close();
            start_over(from_save_point);
            break;
        }
        default:
            break;
        }
        break;
    }
    case 3:
        if (!Done(_curtain))
            break;
        // Dialogs may still be closing when the curtain is black, so all three are shut at once
        // instead of being waited for.
        for (AWidget* dialog : { static_cast<AWidget*>(_blitz_help_dialog.get()),
                 static_cast<AWidget*>(_blitz_start_dialog.get()),
                 static_cast<AWidget*>(_blitz_continue_dialog.get()) })
            if (dialog)
                dialog->InstantClose();
        _dimmer->SetFade(0);
        LeaveWith(k_exit_game);
        break;
    case 4:
        if (!Uncovered(_dimmer) || Closing(_blitz_help_dialog.get()) || Closing(_blitz_start_dialog.get())
            || Closing(_blitz_continue_dialog.get()))
            break;
        FinishCrossInto(mss_blitz);
        break;
    case 5:
        if (Opening(_blitz_help_dialog.get()))
            break;
        switch (Take(_blitz_help_dialog.get())) {
        case 3:
            _blitz_help_dialog->Close();
            _dimmer->FadeTo(0);
            SetCrossStep(4);
            break;
        case 2:
            // Recorded only on the answer 2. Backing out with 3 leaves the flag unset, so the help
            // opens again at the next attempt.
            if (run)
                run->was_help_shown = true;
            _blitz_help_dialog->Close();
            SetCrossStep(1);
            break;
        default:
            break;
        }
        break;
    case 6:
        if (Opening(_blitz_continue_dialog.get()))
            break;
        switch (Take(_blitz_continue_dialog.get())) {
        case 4:
            // With a save point the choice is passed on to the start dialog, and this one stays
            // open for step 2 to close. Without one there is nothing to choose, so a fresh run
            // starts right away.
            if (HasSavePoint(run)) {
                _blitz_start_dialog->Open();
                SetCrossStep(2);
            } else {
                _blitz_continue_dialog->Close();
                start_over(false);
            }
            break;
        case 3:
            _blitz_continue_dialog->Close();
            _dimmer->FadeTo(0);
            SetCrossStep(4);
            break;
        // Goes on with the run in play: neither FinishBlitz nor StartBlitz is called, so its
        // progress is left as it is.
        case 2:
            _blitz_continue_dialog->Close();
            _curtain->FadeTo(CScreenFader::k_black);
            SetCrossStep(3);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

// Extras.

void CMenuScene::CrossMainToExtras()
{
    // Two fades make up this crossing: out to black over the menu, then in from black over the
    // extras, with everything exchanged in between.
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        _curtain->FadeOut(0, CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_curtain))
            break;
        FinishPanelsClosing();
        CreateExtrasDialogs();
        StopTheme();
        _extras_dialog->Open();
        ShowExtrasBackdrop();
        PrecacheScreen(nullptr, nullptr, true);
        _curtain->FadeIn(CScreenFader::k_black, 0);
        SetCrossStep(2);
        break;
    case 2:
        if (Uncovered(_curtain))
            FinishCrossInto(mss_extras);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossEnterExtras()
{
    // For a scene that begins in the extras; it shows the backdrop but does not create or open the
    // dialog.
    switch (CrossStep()) {
    case 0:
        ShowExtrasBackdrop();
        PrecacheScreen(nullptr, nullptr, true);
        _curtain->FadeIn(CScreenFader::k_black, 0);
        SetCrossStep(1);
        break;
    case 1:
        if (Uncovered(_curtain))
            FinishCrossInto(mss_extras);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossExtrasToMain()
{
    switch (CrossStep()) {
    case 0:
        _curtain->FadeOut(0, CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_curtain))
            break;
        // Closed before DestroyExtrasDialogs, after which the dialog must not be touched; step 2
        // no longer refers to it.
        _extras_dialog->InstantClose();
        RestartTheme();
        DestroyExtrasDialogs();
        PrecacheMain();
        _curtain->FadeIn(CScreenFader::k_black, 0);
        ShowCity(true);
        _dimmer->SetFade(0);
        AllowConstructionInfo(true);
        OpenPanels();
        SetCrossStep(2);
        break;
    case 2:
        if (!Uncovered(_curtain))
            break;
        FinishPanelsOpening();
        SetMode(GM_NONE);
        FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossExtrasToPlayGame()
{
    CUser* user = User();
    switch (CrossStep()) {
    case 0:
        // Tests _adv_was_completed, not the _adv_is_completed that CrossEnterMain and
        // CrossMainToAdventure read; the two must not be mixed up. Without a user the extras are
        // refused as well.
        if (!user || !user->_adv_was_completed) {
            _extras_denied_dialog->Open();
            SetCrossStep(2);
            break;
        }
        SetMode(GM_EXTRAS);
        // A run that stopped in the shop with nothing left to build in either city is finished
        // here. The test for a started run comes afterwards, so a new run can begin in the same
        // call.
        if (user->_ext_is_started && user->_ext_cur_scene == AS_SHOP && !user->MayBuildExtrasInCity()
            && !user->MayBuildExtrasInBestCity())
            user->FinishExtras();
        if (!user->_ext_is_started)
            user->StartExtras();
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_curtain))
            break;
        _extras_dialog->InstantClose();
        // Read after the possible FinishExtras and StartExtras of step 0, so the exit follows the
        // run that is about to be played.
        LeaveWith(user && user->_ext_cur_scene == AS_SHOP ? k_exit_shop : k_exit_game);
        break;
    case 2:
        // The refusal stays up until it answers 1, then step 3 returns to the extras once it has
        // closed. The mode has not been changed on this route.
        if (Opening(_extras_denied_dialog.get()) || Take(_extras_denied_dialog.get()) != 1)
            break;
        _extras_denied_dialog->Close();
        SetCrossStep(3);
        break;
    case 3:
        if (!Closing(_extras_denied_dialog.get()))
            FinishCrossInto(mss_extras);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossExtrasToDevDiary()
{
    CrossExtrasToPages(_dev_diary_dialog.get());
}

void CMenuScene::CrossExtrasToTipsAndTricks()
{
    CrossExtrasToPages(_tips_dialog.get());
}

// Shows a set of pages and returns, all in one crossing: black, open, clear, wait for the answer,
// black, close, clear. The extras dialog is not closed, so it is there again when the second fade
// ends.
void CMenuScene::CrossExtrasToPages(AWidget* pages)
{
    // The cast gives null both for missing pages and for a widget that has no result. Step 3 then
    // goes on without waiting, since no answer could arrive.
    AResultable* result = dynamic_cast<AResultable*>(pages);
    switch (CrossStep()) {
    case 0:
        _curtain->FadeOut(0, CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_curtain))
            break;
        if (pages)
            pages->InstantOpen();
        PrecacheScreen(nullptr, nullptr, true);
        _curtain->FadeIn(CScreenFader::k_black, 0);
        SetCrossStep(2);
        break;
    case 2:
        if (Uncovered(_curtain))
            SetCrossStep(3);
        break;
    case 3:
        if (result && Take(result) != 1)
            break;
        _curtain->FadeOut(0, CScreenFader::k_black);
        SetCrossStep(4);
        break;
    case 4:
        if (!Done(_curtain))
            break;
        if (pages)
            pages->InstantClose();
        PrecacheScreen(nullptr, nullptr, true);
        _curtain->FadeIn(CScreenFader::k_black, 0);
        SetCrossStep(5);
        break;
    case 5:
        if (Uncovered(_curtain))
            FinishCrossInto(mss_extras);
        break;
    default:
        break;
    }
}

// Players.

void CMenuScene::CrossMainToNewUser()
{
    switch (CrossStep()) {
    case 0:
        _new_user_dialog->Open();
        _dimmer->FadeTo(CScreenFader::k_dim);
        SetCrossStep(1);
        break;
    case 1:
        if (!Opening(_new_user_dialog.get()))
            FinishCrossInto(mss_new_user);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossNewUserToMain()
{
    switch (CrossStep()) {
    case 0:
        // The player is added before ApplyUser, so that it has someone to work with. The name is
        // read while the dialog is still open.
        AddPlayer(_new_user_dialog->GetUserName().str());
        ApplyUser();
        SetCrossStep(1);
        break;
    case 1:
        // Does nothing but let a frame pass. If step 0 runs in frame 10, the fade and the closing
        // start in frame 12.
        SetCrossStep(2);
        break;
    case 2:
        _dimmer->FadeTo(0);
        CloseForMain(_new_user_dialog);
        SetCrossStep(3);
        break;
    case 3:
        if (!Uncovered(_dimmer) || Closing(_new_user_dialog.get()))
            break;
        // The keys and the screen keyboard are released once the dialog is closed and before the
        // menu takes over input.
        ReleaseNameEntry(_new_user_dialog.get());
        FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossMainToUserSelect()
{
    switch (CrossStep()) {
    case 0:
        // The list is emptied and filled again on each opening, otherwise every visit would add
        // the same names once more. The current player is selected last, when the name is already
        // in the list.
        _user_select_dialog->DeleteUsers();
        if (data::profiles.avail()) {
            for (std::uint32_t i = 0; i < data::profiles->GetUsersCount(); ++i)
                _user_select_dialog->AddUser(data::profiles->GetUser(i));
            _user_select_dialog->SelectUser(data::profiles->GetCurUser());
        }
        _user_select_dialog->Open();
        _dimmer->FadeTo(CScreenFader::k_dim);
        SetCrossStep(1);
        break;
    case 1:
        if (!Opening(_user_select_dialog.get()))
            FinishCrossInto(mss_user_select);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossUserSelectOkToMain()
{
    switch (CrossStep()) {
    case 0: {
        const std::string selected = _user_select_dialog->GetSelectedUser().str();
        // Choosing the player who is already current makes no change to the profiles, though
        // ApplyUser still runs in step 2.
        if (data::profiles.avail() && selected != data::profiles->GetCurUser())
            data::profiles->SetCurUser(selected);
        SetCrossStep(1);
        break;
    }
    case 1:
        SetCrossStep(2);
        break;
    case 2:
        _dimmer->FadeTo(0);
        CloseForMain(_user_select_dialog);
        ApplyUser();
        SetCrossStep(3);
        break;
    case 3:
        if (!Closing(_user_select_dialog.get()) && Uncovered(_dimmer))
            FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossUserSelectToUserAdd()
{
    switch (CrossStep()) {
    case 0:
        // Opens over the user list, which stays open beneath it, so the dim already laid for the
        // list is left alone.
        _add_user_dialog->Open();
        SetCrossStep(1);
        break;
    case 1:
        if (!Opening(_add_user_dialog.get()))
            FinishCrossInto(mss_user_add);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossUserAddToUserSelect()
{
    switch (CrossStep()) {
    case 0:
        _add_user_dialog->Close();
        SetCrossStep(1);
        break;
    case 1:
        if (Closing(_add_user_dialog.get()))
            break;
        // Needed on this way back as well: the user list is next in line for input, and the name
        // entry must no longer hold the keys.
        ReleaseNameEntry(_add_user_dialog.get());
        FinishCrossInto(mss_user_select);
        break;
    default:
        break;
    }
}

// Adds no player itself, unlike CrossNewUserToMain, so that must have happened before this starts.
// It closes two dialogs at once, the name entry and the list beneath it, and waits for both.
void CMenuScene::CrossUserAddToMain()
{
    switch (CrossStep()) {
    case 0:
        ApplyUser();
        SetCrossStep(1);
        break;
    case 1:
        SetCrossStep(2);
        break;
    case 2:
        _dimmer->FadeTo(0);
        CloseForMain(_add_user_dialog);
        CloseForMain(_user_select_dialog);
        SetCrossStep(3);
        break;
    case 3:
        if (Closing(_add_user_dialog.get()) || Closing(_user_select_dialog.get()) || !Uncovered(_dimmer))
            break;
        ReleaseNameEntry(_add_user_dialog.get());
        FinishCrossInto(mss_main);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossUserAddToUserExists()
{
    switch (CrossStep()) {
    case 0:
        // The name entry stays open behind this message, which is why CrossUserExistsToUserNew
        // only has to close the message to return to it.
        _user_exists_dialog->Open();
        SetCrossStep(1);
        break;
    case 1:
        if (!Opening(_user_exists_dialog.get()))
            FinishCrossInto(mss_user_exists);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossUserExistsToUserNew()
{
    switch (CrossStep()) {
    case 0:
        _user_exists_dialog->Close();
        SetCrossStep(1);
        break;
    case 1:
        if (!Closing(_user_exists_dialog.get()))
            FinishCrossInto(mss_user_add);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossUserSelectToUserDelete()
{
    switch (CrossStep()) {
    case 0:
        // The name is handed over before the dialog opens, so the question already shows the
        // selected player when it appears.
        _delete_user_dialog->SetUserName(_user_select_dialog->GetSelectedUser().str());
        _delete_user_dialog->Open();
        SetCrossStep(1);
        break;
    case 1:
        if (!Opening(_delete_user_dialog.get()))
            FinishCrossInto(mss_user_delete);
        break;
    default:
        break;
    }
}

void CMenuScene::CrossUserDeleteOkToUserSelect()
{
    switch (CrossStep()) {
    case 0:
        // The profile is removed before the entry leaves the list: the name comes from the list's
        // selection, which DeleteSelectedUser takes away.
        if (data::profiles.avail())
            data::profiles->RemoveUser(_user_select_dialog->GetSelectedUser().str(), true);
        _user_select_dialog->DeleteSelectedUser();
        SetCrossStep(1);
        break;
    case 1:
        SetCrossStep(2);
        break;
    case 2:
        _delete_user_dialog->Close();
        SetCrossStep(3);
        break;
    case 3:
        if (!Closing(_delete_user_dialog.get()))
            FinishCrossInto(mss_user_select);
        break;
    default:
        break;
    }
}

// Only closes the question; neither the profiles nor the list are changed.
void CMenuScene::CrossUserDeleteCancelToUserSelect()
{
    switch (CrossStep()) {
    case 0:
        _delete_user_dialog->Close();
        SetCrossStep(1);
        break;
    case 1:
        if (!Closing(_delete_user_dialog.get()))
            FinishCrossInto(mss_user_select);
        break;
    default:
        break;
    }
}

// More games and the next game.

void CMenuScene::CrossMoreGames()
{
    // Uses no steps: it is simply polled each frame while the page is visible and ends without
    // naming a new state.
    if (!MoreGames::IsVisible())
        FinishCross();
}

// The answer 1 goes from step 1 to 2, and the answer 4 goes by way of step 3, which opens the
// address, and then to 2. Both end in the finish check that CrossEnterMain would otherwise have
// chained to, so the new buttons still appear.
void CMenuScene::CrossMainToDownloadNextGame()
{
    switch (CrossStep()) {
    case 0:
        _dimmer->FadeTo(CScreenFader::k_dim);
        _download_next_game_dialog->Open();
        SetCrossStep(1);
        break;
    case 1:
        if (Opening(_download_next_game_dialog.get()))
            break;
        switch (Take(_download_next_game_dialog.get())) {
        case 1:
            _dimmer->FadeTo(0);
            _download_next_game_dialog->Close();
            SetCrossStep(2);
            analytics_utils::LogEvent("DownloadNextPartOfGameSkip", {});
            break;
        case 4:
            _dimmer->FadeTo(0);
            _download_next_game_dialog->Close();
            SetCrossStep(3);
            analytics_utils::LogEvent("DownloadNextPartOfGame", {});
            break;
        default:
            break;
        }
        break;
    case 3: {
        // Moves on to step 2 at once, so the address is opened a single time, and also when there
        // is nothing to open it with.
        if (os::run.available())
            os::run->OpenUrl(NextPartAddress());
        SetCrossStep(2);
        break;
    }
    case 2:
        // Only the dim is waited for here, not the dialog's closing.
        if (Uncovered(_dimmer))
            ChainCross(&CMenuScene::CrossEnterMainFinishCheck, mss_main);
        break;
    default:
        break;
    }
}
