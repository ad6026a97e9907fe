/*
 * Drives the row of main menu buttons and the locks over its tourney and blitz buttons. Each of
 * these two has a Lock that joins the button, the lock image, an emitter, a timer and a fading
 * flag. Refresh sets a Lock at once from the user's flags, whereas Appear only starts the timer;
 * DoUpdate sees it run out, calls Unlock and closes the image once the fade ends. DoUpdate also
 * watches the pointer for a locked button and asks the hinter for a hint, whose text OnShowGuiHint
 * fills in. Clicks leave through ReportClick as codes for the menu scene.
 */
#include "velmora/scenes/menu/bottom_menu_panel.h"

#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_base_button.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/sprite.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/media.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/menu/click_codes.h"
#include "velmora/scenes/menu/menu_times.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/effects/transparency_effect.h"
#include "velmora/widgets/more_games.h"

#include <algorithm>

namespace {

const ClickCode k_bottom_menu_panel_codes[] = { { "ID_PLAY", 4 }, { "ID_TOURNEY", 5 }, { "ID_BLITZ", 6 },
    { "ID_OPTIONS", 7 }, { "ID_HELP", 8 }, { "ID_MORE_GAMES", 9 } };

// The hint of a mode that no count of levels opens.
const char* const k_lock_later = "mn_mode_lock_later";

std::map<std::string, std::string> LevelParameter()
{
    return { { "level", analytics_utils::CurrentLevel() } };
}

// The rule that opens the mode ("tourney" or "blitz"); null when none does.
const UserEventData* UnlockRule(const std::string& mode)
{
    if (!data::user_events.avail())
        return nullptr;
    // The first matching event in the depot's order wins, so a second rule for the same mode is
    // not looked at.
    for (const UserEventData& event : data::user_events->GetEvents()) {
        for (const UserEventThenData& action : event.then_data) {
            if (action.type == THEN_GAME_MODE_AVAILABLE && action.str_id == mode)
                return &event;
        }
    }
    return nullptr;
}

void SetLook(quarn::CGuiControl& button, quarn::ButtonState state)
{
    if (auto* look = dynamic_cast<quarn::AGuiBaseButton*>(&button))
        look->SetBtnState(state);
}

} // namespace

CBottomMenuPanel::CBottomMenuPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_open)
{
    // Without an UnlockButtons node the times and sounds keep their member defaults. With one, a
    // missing delay becomes 0, so Unlock follows at the next DoUpdate after Appear.
    const quarn::CXmlNode unlock = node.SelectFirstNode("Settings").SelectFirstNode("UnlockButtons");
    if (unlock.IsValid()) {
        _tourney.sound = unlock.GetAttrAsString("tourney_sound", "");
        _blitz.sound = unlock.GetAttrAsString("blitz_sound", "");
        _disappear_time = unlock.GetAttrAsFloat("disappear_time", 0.0f);
        _delay = unlock.GetAttrAsFloat("delay", 0.0f);
    }
    _tourney.mode = "tourney";
    _blitz.mode = "blitz";
    _tourney.button = GetWidget<quarn::CGuiControl>("ID_TOURNEY");
    _tourney.image = GetWidget<quarn::CGuiImage>("ID_TOURNEY_LOCK_IMG");
    _tourney.emitter = GetWidget<quarn::CGuiEmitter>("ID_TOURNEY_UNLOCK_EMITTER");
    _blitz.button = GetWidget<quarn::CGuiControl>("ID_BLITZ");
    _blitz.image = GetWidget<quarn::CGuiImage>("ID_BLITZ_LOCK_IMG");
    _blitz.emitter = GetWidget<quarn::CGuiEmitter>("ID_BLITZ_UNLOCK_EMITTER");
    if (MoreGames::IsDisabled()) {
        for (const char* id : { "ID_MORE_GAMES", "ID_MORE_GAMES_IMG", "ID_MORE_GAMES_RIBBON" })
            if (const auto widget = FindWidget(id))
                widget->InstantClose();
    }
    _subscription = FindWidget("ID_MOTIVATED_SUBSCRIPTION");
}

CBottomMenuPanel::~CBottomMenuPanel() = default;

void CBottomMenuPanel::DoOpen()
{
    UpdateLockedButtonsState();
    UpdateMoreGamesButtonRibbon();
}

void CBottomMenuPanel::ApplyUser()
{
    UpdateLockedButtonsState();
}

// A mode counts as open here only when its button has already been shown unlocked; without a user
// both are locked. When IsVlm1() holds, the locks are left alone, here and in DoUpdate.
void CBottomMenuPanel::UpdateLockedButtonsState()
{
    if (!IsVlm1()) {
        const bool user = data::user.avail();
        Refresh(_tourney, user && data::user->_was_menu_tourney_button_shown);
        Refresh(_blitz, user && data::user->_was_menu_blitz_button_shown);
    }
    if (const auto mail = FindWidget("ID_SEND_MAIL"))
        mail->InstantOpen();
}

// Puts the lock straight into its final look and cancels a fade under way: effects are detached
// and the transparency goes back to 0, so a lock shown again is not left half faded. The timer is
// not touched, so a wait begun by Appear still ends in Unlock.
void CBottomMenuPanel::Refresh(Lock& lock, bool open)
{
    lock.fading = false;
    if (lock.button) {
        lock.button->Enable(open);
        SetLook(*lock.button, open ? quarn::button_normal : quarn::button_disabled);
    }
    if (lock.image) {
        lock.image->View(!open);
        if (lock.image->GetSprite())
            lock.image->GetSprite()->DetachEffects(false);
        lock.image->SetTransparency(0.0f);
    }
    if (lock.emitter)
        lock.emitter->Close();
}

void CBottomMenuPanel::AppearTourneyButton()
{
    Appear(_tourney);
}

void CBottomMenuPanel::AppearBlitzButton()
{
    Appear(_blitz);
}

// Only starts the wait; DoUpdate calls Unlock when timer.time() has reached it. With a delay of
// 1.5 the wait is 1500 milliseconds.
void CBottomMenuPanel::Appear(Lock& lock) const
{
    lock.timer.start();
    lock.wait = SecondsToMilliseconds(_delay);
}

// Enables the button first and lets the image fade over it, so the player can press at once while
// the lock is still vanishing.
void CBottomMenuPanel::Unlock(Lock& lock) const
{
    lock.fading = true;
    if (lock.button) {
        lock.button->Enable();
        SetLook(*lock.button, quarn::button_normal);
    }
    if (lock.image)
        lock.image->AttachEffect(
            std::make_shared<CTransparencyEffect>(0.0f, _disappear_time, 0.0f, 1.0f, true, true));
    if (lock.emitter) {
        lock.emitter->Open();
        lock.emitter->Revive(false);
    }
    if (!lock.sound.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySingle(lock.sound);
    // Stopped so that DoUpdate, which tests is_running(), does not unlock again on the next frame.
    lock.timer.stop();
}

// Needs both the button and the image. A lock that is fading no longer counts, so its hint goes
// away once Unlock has run.
bool CBottomMenuPanel::IsLocked(const Lock& lock)
{
    return lock.button && lock.image && !lock.button->IsEnabled() && lock.image->IsOpen() && !lock.fading;
}

// The null test matters: a missing lock image is null as well, and a null control would otherwise
// compare equal to it.
bool CBottomMenuPanel::IsLockImage(const quarn::CGuiControl* control) const
{
    return control && (control == _tourney.image.get() || control == _blitz.image.get());
}

const CBottomMenuPanel::Lock* CBottomMenuPanel::LockUnderPointer() const
{
    if (!IsOpen() || !IsMouseOver() || !quarn::kernel::mouse.available())
        return nullptr;
    const quarn::core::point2<float> at = quarn::kernel::mouse->GetPos();
    for (const Lock* lock : { &_tourney, &_blitz }) {
        if (IsLocked(*lock) && (lock->button->Contains(at) || lock->image->Contains(at)))
            return lock;
    }
    return nullptr;
}

const quarn::CGuiImage* CBottomMenuPanel::GetHintedLock() const
{
    return _hinted ? _hinted->image.get() : nullptr;
}

// The hold and leave events of the lock images are kept from the base class, since their hints are
// shown and hidden from DoUpdate.
void CBottomMenuPanel::OnControlMouseHold(quarn::CGuiControl* control)
{
    if (!IsLockImage(control))
        CGuiDialogEx::OnControlMouseHold(control);
}

void CBottomMenuPanel::OnControlMouseLeave(quarn::CGuiControl* control)
{
    if (!IsLockImage(control))
        CGuiDialogEx::OnControlMouseLeave(control);
}

bool CBottomMenuPanel::DoUpdate(float)
{
    // A locked button takes no press: its reason shows while the pointer is on
    // it, so a hover or a click tells the player what opens it.
    const Lock* const under = LockUnderPointer();
    // Acts only on a change, so Show is not repeated while the pointer rests on the same lock;
    // moving straight from one lock to the other calls Show without a Hide.
    if (under != _hinted) {
        _hinted = under;
        if (under)
            GetHinter().Show(under->image->GetId());
        else
            GetHinter().Hide();
    }

    if (!IsVlm1()) {
        for (Lock* lock : { &_tourney, &_blitz }) {
            quarn::frame_due::when(lock->timer, lock->wait);
            if (lock->timer.is_running() && lock->timer.time() >= lock->wait)
                Unlock(*lock);
            if (lock->fading && (!lock->image || !lock->image->IsAnyPlaying())) {
                if (lock->image)
                    lock->image->Close();
                lock->fading = false;
            }
        }
    }
    if (_subscription && quarn::os::ios.available()) {
        quarn::IOsIOS& ios = *quarn::os::ios.get();
        const bool enabled = ios.isSubscriptionEnabled();
        // The sent flag is cleared after it is read, so one sent e-mail is logged once. Dropping
        // _subscription further down ends this polling.
        if (ios.isSubscriptionEmailSend())
            analytics_utils::LogEvent("SubscribeComplete", LevelParameter());
        ios.setSubscriptionEmailSend(false);
        if (!enabled && !_subscription->IsClosed()) {
            _subscription->InstantClose();
            _subscription.reset();
        }
    }
    return true;
}

void CBottomMenuPanel::UpdateMoreGamesButtonRibbon()
{
    if (MoreGames::IsDisabled())
        return;
    const auto ribbon = std::dynamic_pointer_cast<quarn::CGuiImage>(FindWidget("ID_MORE_GAMES_RIBBON"));
    if (!ribbon)
        return;
    const char* const kinds[] = { nullptr, "ribbon_new", "ribbon_update", "ribbon_sale" };
    // Status 1 to 3 indexes kinds, for example 2 gives ribbon_update; 0 or anything outside that
    // range gives null, and the ribbon is hidden.
    const int status = MoreGames::GetActionStatus();
    const char* kind = status >= 1 && status <= 3 ? kinds[status] : nullptr;
    if (kind && quarn::engine::rm::sprite_cache.available())
        ribbon->SetImage(quarn::engine::rm::sprite_cache->Get(kind));
    ribbon->View(kind != nullptr);
}

// The two e-mail buttons are not in the code table and are handled here. Their events are logged
// on every platform, while the mails need the iOS service.
void CBottomMenuPanel::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_bottom_menu_panel_codes);
    if (!control)
        return;
    const std::string& id = control->GetId();
    const bool ios = quarn::os::ios.available();
    if (id == "ID_SEND_MAIL") {
        if (ios)
            quarn::os::ios->SendTellAFriendsEmail();
        analytics_utils::LogEvent("tell a friend", LevelParameter());
    } else if (id == "ID_MOTIVATED_SUBSCRIPTION") {
        analytics_utils::LogEvent("SubscribeDilaogOpen", LevelParameter());
        if (ios)
            quarn::os::ios->SendMotivatedEmail();
    }
}

// Finds the lock by the image id that DoUpdate passed to the hinter; hints of other controls are
// left as they are.
void CBottomMenuPanel::OnShowGuiHint(const std::string& control_id, std::shared_ptr<quarn::CGuiDialogEx> hint)
{
    const Lock* lock = nullptr;
    for (const Lock* candidate : { &_tourney, &_blitz }) {
        if (candidate->image && candidate->image->GetId() == control_id)
            lock = candidate;
    }
    const auto label
        = hint ? std::dynamic_pointer_cast<quarn::CGuiLabel>(hint->FindWidget("ID_HINT")) : nullptr;
    if (!lock || !label)
        return;
    const UserEventData* rule = UnlockRule(lock->mode);
    if (!rule || rule->if_data.type != IF_PLAYER_COMPLETE_LEVELS) {
        // Opened some other way (or by no rule): no count to give.
        label->GetLabel().SetString(k_lock_later);
        return;
    }
    // Progress is held between 0 and needed, so with 10 levels needed a counter of 12 shows as 10
    // and one of 3 as 3. std::clamp requires that needed is not negative.
    const int needed = rule->if_data.amount;
    label->GetLabel().SetParamRef(
        quarn::core::param(needed), quarn::core::param(std::clamp(rule->if_counter, 0, needed)));
}
