// The shop's crossings: each runs once a frame while the scene crosses, doing
// a step's actions once and then waiting for the step's condition.
#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/os.h"
#include "quarn/systems/media.h"
#include "quarn/xml/xml_file.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/city/common_city.h"
#include "velmora/city/fireworks_widget.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"
#include "velmora/scenes/common/facebook_reward_dialog.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "velmora/scenes/common/social_post.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/dialogs/build_warning_dialog.h"
#include "velmora/scenes/shop/dialogs/epoch_complete_dialog.h"
#include "velmora/scenes/shop/dialogs/fanfare_dialog.h"
#include "velmora/scenes/shop/dialogs/game_fail_dialog.h"
#include "velmora/scenes/shop/dialogs/shop_complete_dialog.h"
#include "velmora/scenes/shop/game_complete_dialog.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/shop_scene.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/crossing_steps.h"
#include "velmora/widgets/screen_fader.h"

#include <map>

using namespace quarn;

namespace {

// Answers a dialog can give, compared with what Take() returns. k_ok serves the plain boxes and
// the build warning alike, while the epoch selector answers with its own two codes.
constexpr int k_ok = 2;
constexpr int k_warning_no = 3;
constexpr int k_selector_menu = 6;
constexpr int k_selector_continue = 7;
// Seconds for the fanfare sound to fade out. FanfareFade() picks the shorter one when
// _skip_requested is set at that moment.
constexpr float k_fanfare_fade = 1.0f;
constexpr float k_fanfare_fade_skipped = 0.6f;
const char* const k_epochs_particles = "settings/particles_epochs.xml";

using crossing_steps::Closing;
using crossing_steps::Done;
using crossing_steps::Opening;
using crossing_steps::Take;
using crossing_steps::Uncovered;

// The widgets that come from _common_dialogs may be absent, so the crossings pass them through
// these helpers instead of testing the pointer at each step.
void OpenIfAny(AWidget* widget)
{
    if (widget)
        widget->Open();
}

void CloseIfAny(AWidget* widget)
{
    if (widget)
        widget->Close();
}

void InstantCloseIfAny(AWidget* widget)
{
    if (widget)
        widget->InstantClose();
}

// Dereferences data::user without a check, so a user must be loaded before a crossing that calls
// this is run.
CUser& User()
{
    return *data::user;
}

} // namespace

// A request made while another crossing runs is dropped, not queued. _running_cross is therefore
// changed only when the request is accepted.
void CShopScene::RequestCross(Cross cross)
{
    if (_state.IsCrossing())
        return;
    _running_cross = cross;
    _state.RequestCross(cross);
}

// Ends the running crossing and moves the scene to the given state. The state is left alone if a
// crossing is still under way after EndCross().
void CShopScene::FinishCrossInto(StateType state)
{
    _state.EndCross();
    if (!_state.IsCrossing())
        _state.SetState(state);
}

// Goes straight from one crossing to another without passing through a resting state. EndCross()
// has to come first, because RequestCross() drops a request made during a crossing.
void CShopScene::ChainCross(Cross cross)
{
    _state.EndCross();
    RequestCross(cross);
}

// Leaves the scene: the crossing is ended before EndRun() gets the exit code. The steps that call
// this first do their saving, level change or clean-up, since they do nothing after it.
void CShopScene::LeaveWith(std::int32_t code)
{
    _state.EndCross();
    EndRun(code);
}

// The top panel belongs to _common_dialogs and may be missing. The bottom panel is the shop's own
// and is used unchecked here and in the two methods below, so it must exist before a crossing
// runs.
void CShopScene::OpenPanels()
{
    if (_common_dialogs)
        OpenIfAny(_common_dialogs->_top_panel.get());
    _bottom_panel->Open();
}

void CShopScene::ClosePanels()
{
    if (_common_dialogs)
        CloseIfAny(_common_dialogs->_top_panel.get());
    _bottom_panel->Close();
}

void CShopScene::InstantClosePanels()
{
    if (_common_dialogs)
        InstantCloseIfAny(_common_dialogs->_top_panel.get());
    _bottom_panel->InstantClose();
}

// True while at least one panel is still opening, so a step that waits for this to turn false
// waits for the slower of the two.
bool CShopScene::PanelsOpening() const
{
    return (_common_dialogs && Opening(_common_dialogs->_top_panel.get())) || Opening(_bottom_panel.get());
}

bool CShopScene::PanelsClosing() const
{
    return (_common_dialogs && Closing(_common_dialogs->_top_panel.get())) || Closing(_bottom_panel.get());
}

// Without a city this does nothing. A crossing that turns the info off has to turn it on again
// itself where the shop is to go on.
void CShopScene::AllowInfo(bool allow)
{
    if (_common_city)
        _common_city->AllowConstructionInfo(allow);
}

void CShopScene::OpenFanfares()
{
    _left_fanfare->Open();
    _right_fanfare->Open();
}

void CShopScene::CloseFanfares()
{
    _left_fanfare->Close();
    _right_fanfare->Close();
}

bool CShopScene::FanfaresOpening() const
{
    return Opening(_left_fanfare.get()) || Opening(_right_fanfare.get());
}

// Starts the show's sound from a clean slate: the old channel is stopped and the fade countdown
// cleared, or UpdateFanfareChannel() would go on counting and cut off the new sound. With no media
// or no sound name the channel stays empty, and FanfareFade() then does nothing.
void CShopScene::FanfareShow()
{
    if (_epoch_complete_channel)
        _epoch_complete_channel->Stop();
    _epoch_complete_channel = channel_handle();
    _fanfare_fade_left = 0.0f;
    if (!engine::media.available() || _epoch_complete_sound.empty())
        return;
    _epoch_complete_channel = engine::media->PlaySampleEx(_epoch_complete_sound, media_default_volume, true,
        media_default_pan, media_default_pitch, nullptr, true);
}

// Only starts the slide to silence and notes its length. UpdateFanfareChannel() counts that length
// down and stops the channel, so it has to keep running after the crossing has moved on.
void CShopScene::FanfareFade()
{
    if (!_epoch_complete_channel)
        return;
    const float seconds = _skip_requested ? k_fanfare_fade_skipped : k_fanfare_fade;
    _epoch_complete_channel->SlideTo(seconds, 0, -101, -1.0f);
    _fanfare_fade_left = seconds;
}

// Silences the theme before the fanfare sound begins. Nothing here brings the theme back: a
// crossing that stays in the shop must call _sound_theme.Start() itself.
void CShopScene::StartFanfareShow(bool single)
{
    _sound_theme.Stop();
    FanfareShow();
    _fireworks->Start(single);
    StartFireworksTimer();
}

// Ends the visible part of the show but leaves the sound playing. Callers go on to wait for
// NoFireworksLeft() and only then call FanfareFade().
void CShopScene::EndFanfareShow()
{
    _fireworks_timer.stop();
    CloseFanfares();
    _fireworks->Finish();
    _fireworks->KillNotStarted();
}

// Returns true on the frame the OK is accepted, after starting the fade to black that
// ShopCompleteToNextLevel() waits for. The tests run left to right, so the answer is not taken
// while the curtain still moves or the box is still opening.
bool CShopScene::ShopCompleteAnswered()
{
    if (!Done(_curtain) || Opening(_shop_complete_dialog.get()) || Take(_shop_complete_dialog.get()) != k_ok)
        return false;
    _shop_complete_dialog->Close();
    _curtain->FadeTo(CScreenFader::k_black);
    return true;
}

// Second half of the shop-complete box, polled every frame until the curtain is black. The box and
// the dim are then removed at once, unseen, and the level is raised before the scene exits to the
// game.
void CShopScene::ShopCompleteToNextLevel()
{
    if (!Done(_curtain))
        return;
    _shop_complete_dialog->InstantClose();
    _dimmer->SetFade(0);
    User().IncreaseLevel(GM_NONE, BD_NONE);
    LeaveWith(k_exit_game);
}

// A looping sound faded to silence would otherwise hold its channel for ever.
void CShopScene::UpdateFanfareChannel(float dt)
{
    // A countdown of zero means no fade was asked for, which is the normal state while the fanfare
    // loops. Without this test the sound would be stopped on its first frame.
    if (!_epoch_complete_channel || _fanfare_fade_left <= 0.0f)
        return;
    // The channel is released when the time runs out or when the slide ends, whichever comes
    // first. With a fade of 1.0 and frames of 0.25 the countdown reads 0.75, 0.5, 0.25 and 0, so
    // the stop comes on the fourth frame at the latest.
    _fanfare_fade_left -= dt;
    if (_fanfare_fade_left > 0.0f && _epoch_complete_channel->IsSliding())
        return;
    _epoch_complete_channel->Stop();
    _epoch_complete_channel = channel_handle();
    _fanfare_fade_left = 0.0f;
}

void CShopScene::StartFireworksTimer()
{
    _fireworks_timer.stop();
    _fireworks_timer.start();
}

// False while the timer is stopped, so it can only turn true between StartFireworksTimer() and the
// stop that ends the show. The limit is inclusive: with a time of 3000 it is false at 2999 and
// true at 3000. While false, it also registers the due time with frame_due.
bool CShopScene::FireworksTimeUp() const
{
    const bool up = _fireworks_timer.is_running() && _fireworks_timer.time() >= _fireworks_time_ms;
    // The fireworks may burn out before the dialog after them is due.
    if (!up)
        quarn::frame_due::when(_fireworks_timer, _fireworks_time_ms);
    return up;
}

bool CShopScene::NoFireworksLeft() const
{
    return _fireworks->GetFireworks().empty();
}

// Removes the hint at the front of the queue from both places that hold it. The front value is the
// slot number in the user events, so the slot must be cleared before the entry is erased. An empty
// queue is left as it is.
void CShopScene::DropFirstHint()
{
    if (_pending_hints.empty())
        return;
    if (data::user_events.avail())
        data::user_events->ClearHintToShow(static_cast<std::uint32_t>(_pending_hints.front()));
    _pending_hints.erase(_pending_hints.begin());
}

// Entry into the shop from black. While epochs remain to be built, the panels open and step 1 ends
// in the main state or in the epoch's completion. Once all are built the panels stay shut, and
// step 2 picks between the shop-complete box, the final build and the game's completion.
void CShopScene::CrossEnter()
{
    CUser& user = User();
    switch (CrossStep()) {
    case 0:
        PrecacheShop();
        _curtain->FadeIn(CScreenFader::k_black, 0);
        if (!AllEpochsBuilt()) {
            OpenPanels();
            SetCrossStep(1);
        } else {
            InstantClosePanels();
            SetCrossStep(2);
        }
        break;
    case 1:
        if (!Uncovered(_curtain) || PanelsOpening())
            break;
        // The enter event and the construction info come only on the plain path, after the state
        // is set to main. When the epoch is already finished neither happens, because
        // CrossEpochComplete() takes over.
        if (!IsEpochFinished()) {
            FinishCrossInto(ss_main);
            if (data::user_events.avail())
                data::user_events->ProcessEnterShop();
            AllowInfo(true);
        } else {
            // The epoch's last construction was bought just before leaving.
            ChainCross(&CShopScene::CrossEpochComplete);
        }
        break;
    case 2:
        if (!Done(_curtain))
            break;
        // All epochs are built here, but constructions may still be unbought. With 40 in total and
        // 39 bought, the player is offered the next level while levels remain, and otherwise the
        // rest is bought by CrossFinalEpochBuild(). With 40 bought the game is complete.
        if (static_cast<std::uint32_t>(user.GetConstructionBoughtCount())
            < data::shop::epochs->_constructions_count) {
            if (user.GetLevel(GM_ADVENTURE, BD_NONE) != AdventureLevelCount()) {
                _shop_complete_dialog->Open();
                SetCrossStep(3);
            } else {
                ChainCross(&CShopScene::CrossFinalEpochBuild);
            }
        } else {
            ChainCross(&CShopScene::CrossGameComplete);
        }
        break;
    case 3:
        if (ShopCompleteAnswered())
            SetCrossStep(4);
        break;
    case 4:
        ShopCompleteToNextLevel();
        break;
    default:
        break;
    }
}

// The short way in from the city view: no curtain, no precaching, no enter event and no check for
// a finished epoch, only the panels and the info.
void CShopScene::CrossEnterFromCityView()
{
    switch (CrossStep()) {
    case 0:
        OpenPanels();
        AllowInfo(true);
        SetCrossStep(1);
        break;
    case 1:
        if (!PanelsOpening())
            FinishCrossInto(ss_main);
        break;
    default:
        break;
    }
}

// Upgrades the bought constructions on the game-complete list, waits for the city to show it, then
// plays the fanfare show and leaves for the menu. _extras_in_best_city decides whether the best
// city or the current one is upgraded.
void CShopScene::CrossExtrasBuildAndComplete()
{
    CUser& user = User();
    switch (CrossStep()) {
    case 0:
        AllowInfo(false);
        PrecacheShop();
        _curtain->FadeIn(CScreenFader::k_black, 0);
        SetCrossStep(1);
        break;
    case 1: {
        if (!Done(_curtain))
            break;
        for (const auto& construction : data::shop::epochs->_game_complete.constructions) {
            const std::string& id = construction.id;
            bool upgrade = false;
            // Purchases are looked up only in the city being upgraded. With the flag set, a
            // construction bought in the current city but not in the best one fails both tests,
            // and upgrade stays false.
            if (!_extras_in_best_city && user.IsConstructionBought(id)) {
                user.SetConstructionUpgrade(id, 1);
                upgrade = true;
            } else if (_extras_in_best_city && user.IsBestConstructionBought(id)) {
                user.SetBestConstructionUpgrade(id, 1);
                upgrade = true;
            }
            // The user's data has been changed by now whether or not a city is present. The city
            // only has to show the upgrade.
            if (upgrade && _common_city)
                _common_city->UpgradeConstruction(id, 1, true);
        }
        if (engine::media.available() && !_extras_complete_sound.empty())
            engine::media->PlaySample(_extras_complete_sound);
        SetCrossStep(2);
        break;
    }
    case 2:
        // The extras count as complete only after the city has finished upgrading, and the
        // fanfares open on the same frame.
        if (IsCityUpgrading())
            break;
        user.CompleteExtras();
        OpenFanfares();
        SetCrossStep(3);
        break;
    case 3:
        if (FanfaresOpening())
            break;
        StartFanfareShow(true);
        SetCrossStep(4);
        break;
    case 4:
        if (!FireworksTimeUp())
            break;
        EndFanfareShow();
        SetCrossStep(5);
        break;
    case 5:
        if (!NoFireworksLeft())
            break;
        FanfareFade();
        CloseFanfares();
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(6);
        break;
    case 6:
        if (!Done(_curtain))
            break;
        // The upgrades were made to the best city, so the current one is rebuilt while the screen
        // is black. Clearing the flag keeps the next run of this crossing from upgrading the best
        // city again.
        if (_extras_in_best_city) {
            if (_common_city)
                _common_city->Reconstruct(CUser::CT_CURRENT);
            _extras_in_best_city = false;
        }
        _left_fanfare->FinishClosing();
        _right_fanfare->FinishClosing();
        LeaveWith(k_exit_menu);
        break;
    default:
        break;
    }
}

// Decides what the player's wish to move on leads to. With levels left it is the next level. With
// none left and epochs unbuilt, it is a warning if something can still be bought and a failed game
// if not. With all epochs built it is the final build.
void CShopScene::CrossToNextLevel()
{
    switch (CrossStep()) {
    case 0:
        // Compares completed levels with the total: with 50 levels, 49 completed still leads to
        // another level, and 50 completed falls through to the branches below.
        if (User()._adv_n_completed_levels < AdventureLevelCount()) {
            ClosePanels();
            _curtain->FadeTo(CScreenFader::k_black);
            SetCrossStep(1);
        } else if (!AllEpochsBuilt()) {
            if (data::shop::epochs->IsAnyConstructionBuyable()) {
                _build_warning_dialog->Open();
                _dimmer->FadeTo(CScreenFader::k_dim);
                SetCrossStep(2);
            } else {
                ChainCross(&CShopScene::CrossGameFail);
            }
        } else {
            ChainCross(&CShopScene::CrossFinalEpochBuild);
        }
        break;
    case 1:
        if (!Done(_curtain) || PanelsClosing())
            break;
        // Upgrades still in progress are finished before the scene is left, and the screen is
        // already black, so the jump is not seen.
        FinishCityUpgrading();
        User().IncreaseLevel(GM_NONE, BD_NONE);
        LeaveWith(k_exit_game);
        break;
    case 2:
        if (Opening(_build_warning_dialog.get()))
            break;
        switch (Take(_build_warning_dialog.get())) {
        // Turning the warning down leads to the failed game. The dim stays up because
        // CrossGameFail() wants it for its own box. The OK answer lifts the dim and returns the
        // player to the shop to go on buying.
        case k_warning_no:
            _build_warning_dialog->Close();
            SetCrossStep(4);
            break;
        case k_ok:
            _build_warning_dialog->Close();
            _dimmer->FadeTo(0);
            SetCrossStep(3);
            break;
        default:
            break;
        }
        break;
    case 3:
        // The shop takes the player's input once it reads; the dim lifts on by itself.
        if (Uncovered(_dimmer) && !Closing(_build_warning_dialog.get()))
            FinishCrossInto(ss_main);
        break;
    case 4:
        if (!Closing(_build_warning_dialog.get()))
            ChainCross(&CShopScene::CrossGameFail);
        break;
    default:
        break;
    }
}

// Shows the failure box over the dimmed shop. FinishAdventure() is called only after the box is
// answered and the curtain is black, just before leaving for the menu.
void CShopScene::CrossGameFail()
{
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        _game_fail_dialog->Open();
        _dimmer->FadeTo(CScreenFader::k_dim);
        SetCrossStep(1);
        break;
    case 1:
        if (Opening(_game_fail_dialog.get()) || Take(_game_fail_dialog.get()) != k_ok)
            break;
        _game_fail_dialog->Close();
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(2);
        break;
    case 2:
        if (!Done(_curtain))
            break;
        // The black curtain hides these jumps, so whatever is still sliding is closed at once and
        // the dim is cleared with no fade.
        InstantClosePanels();
        _game_fail_dialog->InstantClose();
        _dimmer->SetFade(0);
        User().FinishAdventure();
        LeaveWith(k_exit_menu);
        break;
    default:
        break;
    }
}

// The longest crossing: fanfare show, epoch box, then one of three ways on. With epochs left,
// steps 6 to 10 lead through the epoch selector to the menu or back to the shop. With levels left,
// steps 15 and 16 go to the next level. Otherwise the final build follows. Step 71 runs between 7
// and 8 or 9.
void CShopScene::CrossEpochComplete()
{
    CUser& user = User();
    CCommonDialogs* dialogs = _common_dialogs.get();
    CEpochSelectorDialog* selector = dialogs ? dialogs->_epoch_selector.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        _skip_requested = false;
        AllowInfo(false);
        SetCrossStep(1);
        break;
    case 1:
        // The last construction has to finish rising before the celebration starts.
        if (PanelsClosing() || IsCityUpgrading())
            break;
        // This save comes before AdvanceEpoch(), so if the game stops during the show the profile
        // still has the epoch to advance, and CrossEnter() can bring the player back here.
        if (data::profiles.avail())
            data::profiles->SaveCurUser();
        OpenFanfares();
        // Forgets a skip made while the panels were closing. One made from here on counts: if it
        // comes while the fanfares open, step 3 passes on its first frame.
        _skip_requested = false;
        SetCrossStep(2);
        break;
    case 2:
        if (FanfaresOpening())
            break;
        StartFanfareShow(false);
        SetCrossStep(3);
        break;
    case 3:
        if (!FireworksTimeUp() && !_skip_requested)
            break;
        _skip_requested = false;
        _fireworks_timer.stop();
        // The epoch is advanced exactly once, before the save and before the box opens. From this
        // line on, AllEpochsBuilt() and _i_epoch describe the state after the advance.
        user.AdvanceEpoch();
        // The epoch the box shows as won is on disk by the time it is up.
        SaveGameData();
        if (_common_city)
            _common_city->CloseInfoDialog();
        _epoch_complete_dialog->Open();
        SetCrossStep(4);
        break;
    case 4:
        if (Opening(_epoch_complete_dialog.get()) || Take(_epoch_complete_dialog.get()) != k_ok)
            break;
        // The fireworks go on behind the box until it is answered. What is left of them is waited
        // for in the next step.
        _fireworks->Finish();
        _fireworks->KillNotStarted();
        _epoch_complete_dialog->Close();
        _skip_requested = false;
        SetCrossStep(5);
        break;
    case 5:
        // The box must be gone in either case, but a skip replaces only the wait for the
        // fireworks. The flag was cleared when the box was answered, so only a skip made during
        // this step counts, and it also gives FanfareFade() its shorter time.
        if (Closing(_epoch_complete_dialog.get()) || (!NoFireworksLeft() && !_skip_requested))
            break;
        CloseFanfares();
        FanfareFade();
        // Only the first branch allows the info again, because only there does the shop carry on
        // with another epoch.
        if (!AllEpochsBuilt()) {
            AllowInfo(true);
            _curtain->FadeTo(CScreenFader::k_black);
            SetCrossStep(6);
        } else if (user._adv_n_completed_levels < AdventureLevelCount()) {
            _sound_theme.Start();
            _shop_complete_dialog->Open();
            _dimmer->FadeTo(CScreenFader::k_dim);
            SetCrossStep(15);
        } else {
            ChainCross(&CShopScene::CrossFinalEpochBuild);
        }
        break;
    case 6:
        if (!Done(_curtain))
            break;
        // A skip may have brought us here with fireworks still burning and fanfares still closing,
        // so both are cut short under the black curtain.
        _fireworks->InstantFinish();
        _left_fanfare->InstantClose();
        _right_fanfare->InstantClose();
        PrecacheScreen(dialogs ? dialogs->_epoch_selector.get() : nullptr, k_epochs_particles, true);
        if (selector) {
            selector->Tune(CEpochSelectorDialog::tune_epoch_complete);
            selector->Open();
        }
        _curtain->FadeTo(0);
        SetCrossStep(7);
        break;
    case 7:
        if (!Done(_curtain) || Opening(selector))
            break;
        // The step is moved on before the event is logged and the rating page opened, so both
        // happen once. The page opens only where the iOS service is available.
        SetCrossStep(71);
        if (user._i_epoch != 0) {
            analytics_utils::LogEvent("Showrater", { { "level", analytics_utils::CurrentLevel() } });
            if (os::ios.available())
                os::ios->OpenRatePage();
        }
        break;
    case 71:
        if (selector)
            selector->_start_appear = true;
        switch (Take(selector)) {
        // The theme has been silent since the show began. It starts again for the next epoch, but
        // not on the way to the menu.
        case k_selector_continue:
            _sound_theme.Start();
            _curtain->FadeTo(CScreenFader::k_black);
            SetCrossStep(9);
            break;
        case k_selector_menu:
            _curtain->FadeTo(CScreenFader::k_black);
            SetCrossStep(8);
            break;
        default:
            // Without a selector the shop goes on with the next epoch.
            if (!selector) {
                _sound_theme.Start();
                _curtain->FadeTo(CScreenFader::k_black);
                SetCrossStep(9);
            }
            break;
        }
        break;
    case 8:
        if (!Done(_curtain))
            break;
        InstantCloseIfAny(selector);
        LeaveWith(k_exit_menu);
        break;
    case 9:
        if (!Done(_curtain))
            break;
        PrecacheShop();
        InstantCloseIfAny(selector);
        // The epoch has changed since the panel was last open, so the buttons are brought up to
        // date before the panel shows again.
        _bottom_panel->UpdateButtons();
        _bottom_panel->Open();
        if (dialogs)
            OpenIfAny(dialogs->_top_panel.get());
        _curtain->FadeTo(0);
        SetCrossStep(10);
        break;
    case 10:
        if (Uncovered(_curtain) && !PanelsOpening())
            FinishCrossInto(ss_main);
        break;
    case 15:
        if (ShopCompleteAnswered())
            SetCrossStep(16);
        break;
    case 16:
        ShopCompleteToNextLevel();
        break;
    default:
        break;
    }
}

// Reached when all epochs are built and no levels remain. Buys the whole construction list for the
// player, celebrates once the city is done and returns to the main state.
void CShopScene::CrossFinalEpochBuild()
{
    switch (CrossStep()) {
    case 0: {
        AllowInfo(false);
        // The count is read once, before anything is bought, so the purchases cannot change the
        // loop's range. A count of 3 buys indexes 0, 1 and 2.
        const std::uint32_t count = data::shop::epochs->GetConstructionsCount();
        for (std::uint32_t i = 0; i < count; ++i)
            BuyConstruction(i);
        SetCrossStep(1);
        break;
    }
    case 1:
        if (IsCityUpgrading())
            break;
        OpenFanfares();
        _skip_requested = false;
        SetCrossStep(2);
        break;
    case 2:
        if (FanfaresOpening())
            break;
        StartFanfareShow(true);
        SetCrossStep(3);
        break;
    case 3:
        // Unlike in CrossEpochComplete(), a skip does not shorten this wait or the one for the
        // last fireworks.
        if (!FireworksTimeUp())
            break;
        EndFanfareShow();
        // A skip made during the show is dropped here. Only one made while the last fireworks burn
        // out gives the sound its shorter fade.
        _skip_requested = false;
        SetCrossStep(4);
        break;
    case 4:
        if (!NoFireworksLeft())
            break;
        _left_fanfare->InstantClose();
        _right_fanfare->InstantClose();
        FanfareFade();
        _sound_theme.Start();
        FinishCrossInto(ss_main);
        break;
    default:
        break;
    }
}

// Closes the adventure. The box is built here from the scene's node in the shop's XML and
// destroyed again in step 4, so it exists only while this crossing runs.
void CShopScene::CrossGameComplete()
{
    switch (CrossStep()) {
    case 0:
        AllowInfo(false);
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1: {
        if (!Done(_curtain))
            break;
        const CXmlFile file(k_shop_file, CXmlFile::file_name);
        const CXmlNode node = file.SelectFirstNode(GetId().c_str())
                                  .SelectFirstNode("Dialogs")
                                  .SelectFirstNode("GameCompleteDialog");
        _game_complete_dialog = std::make_shared<CGameCompleteDialog>(node);
        AttachWidget(_game_complete_dialog);
        // The game the box shows as won is on disk by the time it is up: a crash
        // or a kill after it leaves the adventure complete.
        User().CompleteAdventure();
        SaveGameData();
        _game_complete_dialog->Open();
        SetCrossStep(2);
        break;
    }
    case 2:
        // The box was built and opened on the previous frame, still under black, and only now does
        // the curtain begin to lift.
        SetCrossStep(3);
        _curtain->FadeTo(0);
        break;
    case 3:
        if (!Done(_curtain) || Take(_game_complete_dialog.get()) != k_ok)
            break;
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(4);
        break;
    case 4:
        if (!Done(_curtain))
            break;
        // The top panel is shared with the menu, which does not close it.
        InstantClosePanels();
        _game_complete_dialog->InstantClose();
        // The box was handed to the scene's container in step 1, so it is detached there as well
        // as released here.
        _game_complete_dialog->DetachFromContainer();
        _game_complete_dialog.reset();
        AllowInfo(true);
        LeaveWith(k_exit_menu);
        break;
    default:
        break;
    }
}

// Shows the hint at the front of the queue. It must be requested only with a hint pending and the
// user events available, because both are used unchecked. _hint_dialog should be empty on entry,
// or a leftover box would be opened for a hint that has none.
void CShopScene::CrossShopToHint()
{
    switch (CrossStep()) {
    case 0: {
        const std::uint32_t slot = static_cast<std::uint32_t>(_pending_hints.front());
        const UserEventHintData& hint = data::user_events->GetHintToShow(slot);
        if (hint.kind != UEHK_EMPTY && _common_dialogs) {
            const core::point2<float> point { hint.offset.x, hint.offset.y };
            const HintTarget target { point, point };
            _hint_dialog = _common_dialogs->GetHintDialog(
                hint.dialog_type, static_cast<unsigned long>(hint.page), target);
            // Only these two kinds of box are logged as a trophy. An arrow, for one, is not.
            if (hint.dialog_type == HINT_INFO || hint.dialog_type == HINT_CITY) {
                std::map<std::string, std::string> parameters = analytics_utils::GetStdLogEventParams();
                parameters["Trophy"] = hint.event_id;
                analytics_utils::LogEvent("Got Trophy", parameters);
            }
        }
        // No box came of this hint, so the shop goes back to the main state. The hint is dropped
        // all the same, or it would stay at the front and be tried again.
        if (!_hint_dialog) {
            FinishCrossInto(ss_main);
            DropFirstHint();
            break;
        }
        // The trophy the box shows is on disk by the time it is up.
        if (data::user_events->ShowsTrophy(hint))
            SaveGameData();
        _hint_dialog->Open();
        // A box dims the panels it stops with the city, as the pause does; an
        // arrow's keeps what it points at in sight.
        if (hint.dialog_type != HINT_ARROW)
            _dimmer->FadeTo(CScreenFader::k_dim);
        SetCrossStep(1);
        break;
    }
    case 1:
        if (Opening(_hint_dialog.get()))
            break;
        // The name has to be read before DropFirstHint() clears the slot it comes from.
        // CrossHintToFacebook() uses it later to start the post.
        _hint_name
            = data::user_events->GetHintToShow(static_cast<std::uint32_t>(_pending_hints.front())).event_id;
        DropFirstHint();
        FinishCrossInto(ss_hint);
        break;
    default:
        break;
    }
}

// The box is released only after it has finished closing and the dim has lifted far enough, which
// leaves _hint_dialog empty for the next hint.
void CShopScene::CrossHintToShop()
{
    switch (CrossStep()) {
    case 0:
        CloseIfAny(_hint_dialog.get());
        _dimmer->FadeTo(0);
        SetCrossStep(1);
        break;
    case 1:
        if (Closing(_hint_dialog.get()) || !Uncovered(_dimmer))
            break;
        FinishCrossInto(ss_main);
        _hint_dialog.reset();
        break;
    default:
        break;
    }
}

// Posts the hint shown and, once the post is confirmed, swaps the hint box for the reward box. A
// post that fails to start or is refused goes back to the hint state with the box still open.
// _social_post lives from step 1 until one of those ends or step 4.
void CShopScene::CrossHintToFacebook()
{
    CFacebookRewardDialog* reward = _common_dialogs ? _common_dialogs->_facebook_reward.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        SetCrossStep(1);
        break;
    case 1:
        _social_post = std::make_unique<CSocialPost>(_social_wall);
        if (!_social_post->Start(_hint_name)) {
            _social_post.reset();
            FinishCrossInto(ss_hint);
            break;
        }
        SetCrossStep(2);
        break;
    case 2:
        switch (_social_post->Update(_frame_dt)) {
        case CSocialPost::post_waiting:
            break;
        case CSocialPost::post_refused:
            // The hint stays open for another choice.
            _social_post.reset();
            FinishCrossInto(ss_hint);
            break;
        case CSocialPost::post_confirmed:
            CloseIfAny(_hint_dialog.get());
            SetCrossStep(21);
            break;
        }
        break;
    case 21:
        // The hint box is gone before the reward opens, so the two are not on screen together. The
        // dim stays up between them.
        if (Closing(_hint_dialog.get()))
            break;
        if (_hint_dialog)
            _hint_dialog->DiscardResources();
        _hint_dialog.reset();
        // With no reward dialog there is nothing to answer, so step 3 is passed over and the dim
        // lifts at once.
        if (reward) {
            _social_post->ShowReward(*reward);
            SetCrossStep(3);
        } else {
            _dimmer->FadeTo(0);
            SetCrossStep(4);
        }
        break;
    case 3:
        if (Opening(reward) || Take(reward) != k_ok)
            break;
        reward->Close();
        _dimmer->FadeTo(0);
        SetCrossStep(4);
        break;
    case 4:
        if (Closing(reward) || !Uncovered(_dimmer))
            break;
        // The post credited the reward once, when it was confirmed.
        _social_post.reset();
        FinishCrossInto(ss_main);
        break;
    default:
        break;
    }
}

// Dims the shop, opens the pause and stops the next-level glare. CrossPauseToShop() and
// CrossHelpToShop() turn the glare on again, so a new way back from the pause must do the same.
void CShopScene::CrossShopToPause()
{
    CPauseDialog* pause = _common_dialogs ? _common_dialogs->_pause_dialog.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        _dimmer->FadeTo(CScreenFader::k_dim);
        OpenIfAny(pause);
        _bottom_panel->AllowNextLevelGlare(false);
        SetCrossStep(1);
        break;
    case 1:
        if (!Opening(pause))
            FinishCrossInto(ss_pause);
        break;
    default:
        break;
    }
}

void CShopScene::CrossPauseToShop()
{
    CPauseDialog* pause = _common_dialogs ? _common_dialogs->_pause_dialog.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        _dimmer->FadeTo(0);
        CloseIfAny(pause);
        SetCrossStep(1);
        break;
    case 1:
        // The buttons read once the dim lifts off them; the pause slides away by itself.
        if (!Uncovered(_dimmer))
            break;
        _bottom_panel->AllowNextLevelGlare(true);
        FinishCrossInto(ss_main);
        break;
    default:
        break;
    }
}

// Help replaces the pause and does not lie over it, so the pause closes fully first. The dim from
// CrossShopToPause() is left up for CrossHelpToShop() to lift.
void CShopScene::CrossPauseToHelp()
{
    CPauseDialog* pause = _common_dialogs ? _common_dialogs->_pause_dialog.get() : nullptr;
    CHelpDialog* help = _common_dialogs ? _common_dialogs->_help_dialog.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        CloseIfAny(pause);
        SetCrossStep(1);
        break;
    case 1:
        if (Closing(pause))
            break;
        OpenIfAny(help);
        SetCrossStep(2);
        break;
    case 2:
        if (!Opening(help))
            FinishCrossInto(ss_help);
        break;
    default:
        break;
    }
}

// Returns directly to the shop, not to the pause, so it undoes what CrossShopToPause() set up: the
// dim and the stopped glare.
void CShopScene::CrossHelpToShop()
{
    CHelpDialog* help = _common_dialogs ? _common_dialogs->_help_dialog.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        CloseIfAny(help);
        _dimmer->FadeTo(0);
        SetCrossStep(1);
        break;
    case 1:
        if (!Uncovered(_dimmer) || Closing(help))
            break;
        _bottom_panel->AllowNextLevelGlare(true);
        FinishCrossInto(ss_main);
        break;
    default:
        break;
    }
}

// Starts the panels, the pause and both fades together but waits only for the curtain. Anything
// still moving by then is closed at once under black.
void CShopScene::CrossToMenu()
{
    CPauseDialog* pause = _common_dialogs ? _common_dialogs->_pause_dialog.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        CloseIfAny(pause);
        _dimmer->FadeTo(0);
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_curtain))
            break;
        InstantClosePanels();
        InstantCloseIfAny(pause);
        FinishCityUpgrading();
        LeaveWith(k_exit_menu);
        break;
    default:
        break;
    }
}

void CShopScene::CrossShopToTrophyRoom()
{
    CTrophyRoomDialog* room = _common_dialogs ? _common_dialogs->_trophy_room.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        _curtain->FadeTo(CScreenFader::k_black);
        analytics_utils::LogEvent(
            "Open TrophyRoom", { { "scene", "shop" }, { "level", analytics_utils::CurrentLevel() } });
        SetCrossStep(1);
        break;
    case 1:
        // The room opens only when the shop is black and its panels are away. The curtain is not
        // lifted in this crossing; CrossTrophyRoomToShop() does that on the way back.
        if (!Done(_curtain) || PanelsClosing())
            break;
        FinishCityUpgrading();
        OpenIfAny(room);
        SetCrossStep(2);
        break;
    case 2:
        if (!Opening(room))
            FinishCrossInto(ss_trophy_room);
        break;
    default:
        break;
    }
}

void CShopScene::CrossTrophyRoomToShop()
{
    CTrophyRoomDialog* room = _common_dialogs ? _common_dialogs->_trophy_room.get() : nullptr;
    switch (CrossStep()) {
    case 0:
        CloseIfAny(room);
        SetCrossStep(1);
        break;
    case 1:
        // The room has to be gone before the curtain lifts, or it would still be closing over the
        // shop.
        if (Closing(room))
            break;
        OpenPanels();
        _curtain->FadeTo(0);
        PrecacheShop();
        SetCrossStep(2);
        break;
    case 2:
        if (Uncovered(_curtain) && !PanelsOpening())
            FinishCrossInto(ss_main);
        break;
    default:
        break;
    }
}

void CShopScene::CrossShopToPlanBuild()
{
    switch (CrossStep()) {
    case 0:
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_curtain))
            break;
        // The puzzle stands over the city dimmed, as the shop's other dialogs do.
        _dimmer->SetFade(CScreenFader::k_dim);
        // The panels need no closing movement, because the black curtain hides the change from
        // shop to puzzle.
        InstantClosePanels();
        _plan_build_dialog->Open();
        _curtain->FadeTo(0);
        SetCrossStep(2);
        break;
    case 2:
        if (!Uncovered(_curtain) || Opening(_plan_build_dialog.get()))
            break;
        // The state is set first, and the enter event is raised after it, in the same order as in
        // CrossEnter().
        FinishCrossInto(ss_plan_build);
        if (data::user_events.avail())
            data::user_events->ProcessEnterConstructionPuzzle();
        break;
    default:
        break;
    }
}

void CShopScene::CrossPlanBuildToShop()
{
    switch (CrossStep()) {
    case 0:
        _curtain->FadeTo(CScreenFader::k_black);
        SetCrossStep(1);
        break;
    case 1:
        if (!Done(_curtain))
            break;
        // The puzzle closes in its own time, so step 2 waits for it as well as for the curtain.
        // The panels are opened at once, to be in place when the curtain lifts.
        _plan_build_dialog->Close();
        _dimmer->SetFade(0);
        _bottom_panel->InstantOpen();
        if (_common_city)
            _common_city->Show();
        if (_common_dialogs && _common_dialogs->_top_panel)
            _common_dialogs->_top_panel->InstantOpen();
        PrecacheShop();
        SetCrossStep(2);
        _curtain->FadeTo(0);
        break;
    case 2:
        if (Uncovered(_curtain) && !Closing(_plan_build_dialog.get()))
            FinishCrossInto(ss_main);
        break;
    default:
        break;
    }
}

// The counterpart of CrossEnterFromCityView(): the panels slide away with no curtain, and the info
// is off only while they do.
void CShopScene::CrossToCityView()
{
    switch (CrossStep()) {
    case 0:
        ClosePanels();
        AllowInfo(false);
        SetCrossStep(1);
        break;
    case 1:
        if (PanelsClosing())
            break;
        // Cleared only on this way out; the other crossings leave the flag alone.
        _restart_theme = false;
        AllowInfo(true);
        LeaveWith(k_exit_city);
        break;
    default:
        break;
    }
}
