/*
 * Runs the trophy room: it shows the player's trophies, plays effects for those gained since the
 * room last took stock, and sends the list to a service through login dialogs. _trophies_state
 * holds what the room already counts as shown; ResetTrophies draws it directly, while
 * RevealNewTrophies compares it with the player after the opening fade and animates the
 * difference. Sending is polled: clicks set dialog results, and DoUpdateAfterWidgets picks them up
 * and watches the sender's state. _trophy_ids must be filled from the layout before an archive is
 * loaded.
 */
#include "velmora/scenes/common/trophy_room_dialog.h"

#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/sprite.h"
#include "quarn/os/os_ios.h"
#include "quarn/os/os_run.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/systems/media.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"
#include "trophy_net/md5_php_hasher.h"
#include "trophy_net/trophy_message.h"
#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/saved_archives.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/controls/gui_beam.h"
#include "velmora/widgets/controls/gui_trophy.h"
#include "velmora/widgets/effects/transparency_effect.h"
#include "velmora/widgets/info_dialog.h"
#include "velmora/widgets/screen_fader.h"

#include <algorithm>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <cstdio>

namespace {

constexpr int k_adventure_started = 103;
constexpr int k_fader_speed = 250;
constexpr std::uint32_t k_dimmed = 135;
constexpr float k_status_fade_time = 2.0f;
constexpr float k_send_timeout = 10.0f;
const char* const k_particles = "settings/particles_tr_room.xml";

// "BEAM_" and 3 give "BEAM_03".
std::string Indexed(const char* prefix, std::uint32_t index)
{
    // Two digits are a minimum width, so 100 gives "BEAM_100"; the buffer has room for the ten
    // digits of the largest index.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02u", index);
    return prefix + std::string(digits);
}

// Gives null both for a missing id and for a widget of another type, so callers need one check for
// both.
template <class T> std::shared_ptr<T> Find(const quarn::AWidgetContainer& in, const std::string& id)
{
    return std::dynamic_pointer_cast<T>(in.FindWidget(id));
}

std::string ValueText(const char* name)
{
    return quarn::engine::values.available() ? quarn::engine::values->FindVal<std::string>(name, "")
                                             : std::string();
}

void PlaySample(const std::string& name, bool single)
{
    if (!quarn::engine::media.available())
        return;
    if (single)
        quarn::engine::media->PlaySingle(name);
    else
        quarn::engine::media->PlaySample(name);
}

// An empty address opens nothing; ReadSettings leaves one when the attribute is missing.
void OpenUrl(const std::string& url)
{
    if (!url.empty() && quarn::os::run.available())
        quarn::os::run->OpenUrl(url);
}

// Without a user the player counts as being in epoch 0, the first status.
std::uint32_t PlayerEpoch()
{
    return data::user.avail() ? data::user->_i_epoch : 0;
}

bool PlayerHas(const std::string& id)
{
    return data::user.avail() && data::user->HasTrophy(id);
}

std::uint32_t EpochCount()
{
    return data::shop::epochs.avail() ? data::shop::epochs->GetEpochsCount() : 0;
}

// Called on opening and again before the leaderboard is shown, so the board is asked for after the
// current score has been reported.
void ReportScore()
{
    if (!data::user.avail())
        return;
    data::user->SendGameCenterTrophies();
    if (quarn::os::ios.available())
        quarn::os::ios->ReportScore(static_cast<std::uint32_t>(data::user->GetScore(GM_ADVENTURE, 0)),
            ValueText("leaderboard_id").c_str());
}

} // namespace

// With empty nodes the room gets its two faders but no dialogs and no trophies.
CTrophyRoomDialog::CTrophyRoomDialog()
    : CTrophyRoomDialog(quarn::CXmlNode(), quarn::CXmlNode())
{
}

CTrophyRoomDialog::CTrophyRoomDialog(const quarn::CXmlNode& node, const quarn::CXmlNode& dialogs)
    : CGuiDialog(node, nullptr, quarn::view_closed)
    , AObserver(k_adventure_started)
    , _open_sound(node.GetAttrAsString("sound", ""))
{
    // This fader starts at 255, so the screen is covered until DoOpening fades it; the dimming
    // fader below starts at 0 and comes into play with the submit dialogs.
    _opening_fader = std::make_shared<CScreenFader>(100, 255, k_fader_speed, false);
    AttachWidget(_opening_fader);
    if (dialogs.IsValid()) {
        _hint_dialog = std::make_shared<CInfoDialog>(dialogs.SelectFirstNode("TrophyHintDialog"), nullptr);
        AttachWidget(_hint_dialog);
    }
    _dimming_fader = std::make_shared<CScreenFader>(0, 0, k_fader_speed, false);
    AttachWidget(_dimming_fader);
    ReadSettings(dialogs);

    // Trophies are collected from the layout, and _trophy_ids keeps its order. Ids have to be
    // unique: a repeated one would raise _trophy_count without adding an entry to the map, and the
    // sun, which needs both counts equal, would not appear.
    const quarn::CXmlNodeList controls = node.SelectNodes("Control");
    for (std::size_t i = 0; i < controls.GetLength(); ++i) {
        if (controls[i].GetAttrAsString("type", "") != "TROPHY")
            continue;
        const std::string id = controls[i].GetAttrAsString("id", "");
        _trophies_state[id] = false;
        _trophy_ids.push_back(id);
        ++_trophy_count;
    }
    if (!node.IsValid())
        return;
    // The emitter stays off until ChangeStatus revives it.
    if (const auto emitter = GetWidget<quarn::CGuiEmitter>("STATUS_EMITTER"))
        emitter->Kill();
    if (const auto buttons = GetWidget<quarn::CGuiPageControl>("ID_BUTTONS"))
        buttons->SelectPage(IsSendOn() ? "SEND_TROPHIES" : "NOT_SEND_TROPHIES");
    const bool game_center = quarn::os::ios.available() && quarn::os::ios->IsGameCenterAvailable();
    // Without Game Center the leaderboard button would lead nowhere, so it is closed at once,
    // without a transition.
    if (!game_center) {
        if (const auto leaderboard = FindWidget("ID_LEADERBOARD"))
            leaderboard->InstantClose();
    }
}

CTrophyRoomDialog::~CTrophyRoomDialog() = default;

void CTrophyRoomDialog::ReadSettings(const quarn::CXmlNode& dialogs)
{
    const quarn::CXmlNode settings = dialogs.SelectFirstNode("Settings");
    _status_change_sound = settings.GetAttrAsString("status_change_sound", "");
    _trophy_acquire_sound = settings.GetAttrAsString("trophy_acquire_sound", "");
    const quarn::CXmlNode hover = settings.SelectFirstNode("HoverAppear");
    // The hover times are static members of CGuiTrophy, so they apply to trophy widgets
    // everywhere, not just to this room's.
    CGuiTrophy::_enter_mouse_time = hover.GetAttrAsFloat("enter_time", 0.0f);
    CGuiTrophy::_leave_mouse_time = hover.GetAttrAsFloat("leave_time", 0.0f);

    const quarn::CXmlNode service = settings.SelectFirstNode("Submission");
    _host = service.GetAttrAsString("host", "");
    _uri = service.GetAttrAsString("uri", "");
    _page_url = service.GetAttrAsString("page_url", "");
    _profile_url = service.GetAttrAsString("profile_url", "");
    _remember_default = service.GetAttrAsBool("remember", true);
    _login_limit = service.GetAttrAsInt("login_limit", 4);
    // Seconds in the file; a negative or absurd period counts as none.
    const float glare = service.GetAttrAsFloat("glare_period", 0.0f);
    // A period of 30 becomes 30000. The upper bound of one day keeps the product at or below
    // 86400000, which fits 32 bits; a NaN fails the comparison and gives 0.
    _glare_period = glare > 0.0f && glare < 86400.0f ? static_cast<std::uint32_t>(glare * 1000.0f) : 0;

    // If a name is repeated, the last entry wins. The key is the result name that ShowError looks
    // up.
    const quarn::CXmlNodeList errors = dialogs.SelectFirstNode("ErrorTexts").SelectNodes("Error");
    for (std::size_t i = 0; i < errors.GetLength(); ++i)
        _error_texts[errors[i].GetAttrAsString("name", "")]
            = { errors[i].GetAttrAsString("title", ""), errors[i].GetAttrAsString("desc", "") };

    // The reads above fall back to their defaults for an invalid node; dialogs are built from a
    // valid one only.
    if (!dialogs.IsValid())
        return;
    // Each submit dialog keeps a pointer to _error_texts, so the table has to live as long as the
    // dialogs do.
    const auto make_submit = [&](const char* name) {
        auto dialog = std::make_shared<CTrophiesSubmitDialog>(dialogs.SelectFirstNode(name), &_error_texts);
        AttachWidget(dialog);
        return dialog;
    };
    _submit_remembered = make_submit("TrophySubmitLoginDialog");
    _submit_new = make_submit("TrophySubmitDialog");
    // A starting choice, so that the pointer is set before the first click; OpenSubmitDialog picks
    // between the two again each time.
    _submit_dialog = _submit_new;
    for (auto [name, slot] : { std::make_pair("TrophySuccessDialog", &_success_dialog),
             std::make_pair("TrophyErrorDialog", &_error_dialog) }) {
        // Their buttons report to the room, which gives each dialog its code.
        *slot
            = std::make_shared<quarn::CGuiDialogEx>(dialogs.SelectFirstNode(name), this, quarn::view_closed);
        AttachWidget(*slot);
    }
}

// A missing setting counts as off.
bool CTrophyRoomDialog::IsSendOn() const
{
    return quarn::engine::values.available() && quarn::engine::values->FindVal<int>("send_trophies", 0) != 0;
}

std::shared_ptr<quarn::CGuiDialog> CTrophyRoomDialog::ButtonsPage() const
{
    const auto buttons = Find<quarn::CGuiPageControl>(*this, "ID_BUTTONS");
    return buttons ? buttons->GetCurrentPage() : nullptr;
}

// Starting the timer and copying the period arm the repeat in DoUpdateAfterWidgets. It goes on
// until the next opening or a successful send stops the timer.
void CTrophyRoomDialog::ReviveGlare()
{
    if (const auto page = ButtonsPage()) {
        if (const auto glare = page->GetWidget<quarn::CGuiEmitter>("ID_GLARE_SUBMIT"))
            glare->Revive(true);
    }
    _glare_timer.restart();
    _cur_glare_period = _glare_period;
}

// Brings the widgets in line with _trophies_state and _status directly, without the reveal
// effects. Used after loading and when an adventure starts.
void CTrophyRoomDialog::ResetTrophies()
{
    _acquired_count = static_cast<int>(std::count_if(
        _trophies_state.begin(), _trophies_state.end(), [](const auto& entry) { return entry.second; }));
    for (const auto& [id, acquired] : _trophies_state) {
        const auto trophy = Find<CGuiTrophy>(*this, id);
        if (!trophy)
            continue;
        if (acquired)
            trophy->Acquire(true);
        else
            trophy->Disable();
    }
    // Beams stand for a number, not for particular trophies: with 3 acquired, BEAM_00 to BEAM_02
    // are on, whichever trophies those are.
    for (std::uint32_t i = 0; i < _trophies_state.size(); ++i) {
        if (const auto beam = Find<CGuiBeam>(*this, Indexed("BEAM_", i)))
            beam->Appear(static_cast<int>(i) < _acquired_count, false);
    }
    if (const auto sun = Find<CGuiBeam>(*this, "SUN"))
        sun->Appear(_acquired_count == _trophy_count, false);
    // The bound is inclusive because a status exists for epoch 0 and for each finished epoch: with
    // 5 epochs the indices run from 0 to 5.
    for (std::uint32_t i = 0; i <= EpochCount(); ++i) {
        for (const char* format : { "STATUS_I_", "STATUS_L_" }) {
            if (const auto status = FindWidget(Indexed(format, i)))
                status->View(i == _status);
        }
    }
}

bool CTrophyRoomDialog::DoOpening()
{
    ReportScore();
    _opening_fader->FadeIn(255, 0);
    PrecacheScreen(this, k_particles, true);
    PlaySample(_open_sound, false);
    // The glare is off at the start of an opening; RevealNewTrophies revives it after the fade if
    // there is something to send.
    if (IsSendOn()) {
        UpdateViewProfileButton();
        if (const auto page = ButtonsPage()) {
            if (const auto glare = page->GetWidget<quarn::CGuiEmitter>("ID_GLARE_SUBMIT"))
                glare->Kill();
        }
        _glare_timer.stop();
    }
    return true;
}

bool CTrophyRoomDialog::DoClosing()
{
    _opening_fader->FadeOut(0, 255);
    return true;
}

void CTrophyRoomDialog::DoLoseLock()
{
    if (_hint_dialog)
        _hint_dialog->HideInfo();
}

// Compares the recorded state with the player's trophies and animates those that are new. Ones
// already recorded are counted but not touched.
void CTrophyRoomDialog::RevealNewTrophies()
{
    int previous = 0;
    int fresh = 0;
    _acquired_count = 0;
    for (auto& [id, acquired] : _trophies_state) {
        if (acquired) {
            ++previous;
            ++_acquired_count;
        } else if (PlayerHas(id)) {
            if (const auto trophy = GetWidget<CGuiTrophy>(id))
                trophy->Acquire(false);
            // Recording it here keeps the next opening from revealing the same trophy again.
            acquired = true;
            ++fresh;
            ++_acquired_count;
        }
    }
    // One sound covers the whole batch, however many trophies are new.
    if (fresh > 0)
        PlaySample(_trophy_acquire_sound, true);
    // _glare_submit_button outlasts the opening and is saved with the room: it stays set until a
    // send succeeds, so the button glares again on later visits even with nothing new.
    if (IsSendOn() && (fresh > 0 || _glare_submit_button)) {
        ReviveGlare();
        _glare_submit_button = true;
    }
    _appearing_beams.clear();
    // With 4 trophies shown before and 2 new ones, previous is 4 and _acquired_count is 6, so
    // BEAM_04 and BEAM_05 light up. DoUpdate watches the list to know when they are done.
    for (int i = previous; i < _acquired_count; ++i) {
        if (const auto beam = Find<CGuiBeam>(*this, Indexed("BEAM_", static_cast<std::uint32_t>(i)))) {
            beam->Appear(true, true);
            _appearing_beams.push_back(beam);
        }
    }
}

// Cross-fades from the old status to the new one. Both fades use the same duration, and the old
// widgets are kept in members so that DoUpdate can see when they finish.
void CTrophyRoomDialog::ChangeStatus(std::uint32_t epoch)
{
    PlaySample(_status_change_sound, true);
    if (const auto emitter = GetWidget<quarn::CGuiEmitter>("STATUS_EMITTER"))
        emitter->Revive(true);
    // _status still names the old epoch here, so the old widgets have to be found before it is
    // overwritten below.
    _fading_status_image = Find<quarn::CGuiImage>(*this, Indexed("STATUS_I_", _status));
    if (_fading_status_image)
        _fading_status_image->AttachEffect(
            std::make_shared<CTransparencyEffect>(0.0f, k_status_fade_time, 0.0f, 1.0f, true, true));
    _fading_status_label = Find<quarn::CGuiLabel>(*this, Indexed("STATUS_L_", _status));
    if (_fading_status_label)
        _fading_status_label->AttachEffect(
            std::make_shared<CTransparencyEffect>(0.0f, k_status_fade_time, 0.0f, 1.0f, true, true));
    _status = epoch;
    // ResetTrophies shows the current status alone, so the new image and label have to be opened
    // before their fade can be seen.
    if (const auto image = Find<quarn::CGuiImage>(*this, Indexed("STATUS_I_", _status))) {
        image->Open();
        image->AttachEffect(
            std::make_shared<CTransparencyEffect>(0.0f, k_status_fade_time, 1.0f, 0.0f, true, true));
    }
    if (const auto label = Find<quarn::CGuiLabel>(*this, Indexed("STATUS_L_", _status))) {
        label->Open();
        label->AttachEffect(
            std::make_shared<CTransparencyEffect>(0.0f, k_status_fade_time, 1.0f, 0.0f, true, true));
    }
}

// Settles effects that may still be running when the room closes, so the next opening starts from
// a finished picture.
void CTrophyRoomDialog::FinishClosingEffects()
{
    for (const auto& [id, acquired] : _trophies_state) {
        if (!acquired)
            continue;
        if (const auto trophy = Find<CGuiTrophy>(*this, id))
            trophy->FinishAcquireEffects();
    }
    for (const auto& beam : _appearing_beams)
        beam->FinishAppearEffects();
    _appearing_beams.clear();
    // Statuses below the player's epoch are the ones that may have been faded out. Their
    // transparency goes back to 0 so that they are drawn solid if shown again, and they are
    // closed, except the current one.
    for (std::uint32_t i = 0; i < PlayerEpoch(); ++i) {
        const auto image = Find<quarn::CGuiImage>(*this, Indexed("STATUS_I_", i));
        const auto label = Find<quarn::CGuiLabel>(*this, Indexed("STATUS_L_", i));
        if (image && image->GetSprite())
            image->GetSprite()->DetachEffects(false);
        if (label)
            label->GetLabel().DetachEffects(false);
        if (i == _status)
            continue;
        if (image) {
            image->SetTransparency(0.0f);
            image->Close();
        }
        if (label) {
            label->GetLabel().TransparentTo(0.0f);
            label->Close();
        }
    }
    DiscardResources();
}

bool CTrophyRoomDialog::DoUpdate(float)
{
    if (GetViewState() == quarn::view_opening) {
        if (!_opening_fader->IsIdle())
            return true;
        FinishOpening();
        // The comparison waits for the end of the opening fade, so the effects play on an
        // uncovered screen.
        RevealNewTrophies();
        if (_status != PlayerEpoch())
            ChangeStatus(PlayerEpoch());
    } else if (GetViewState() == quarn::view_closing) {
        if (!_opening_fader->IsIdle())
            return true;
        FinishClosing();
        FinishClosingEffects();
    }
    // The sun waits until the last new beam has finished. Clearing the list makes this happen once
    // for each reveal; if no beam was new, the list is empty and the sun keeps the state it had.
    if (!_appearing_beams.empty()
        && std::none_of(_appearing_beams.begin(), _appearing_beams.end(),
            [](const std::shared_ptr<CGuiBeam>& beam) { return beam->IsAppearing(); })) {
        _appearing_beams.clear();
        if (_acquired_count == _trophy_count) {
            if (const auto sun = Find<CGuiBeam>(*this, "SUN"))
                sun->Appear(true, true);
        }
    }
    if (_fading_status_image && !_fading_status_image->IsAnyPlaying())
        _fading_status_image.reset();
    if (_fading_status_label && !_fading_status_label->GetLabel().IsAnyPlaying())
        _fading_status_label.reset();
    return true;
}

// Takes the player's present trophies and epoch as already shown, so a newly started adventure
// does not have them revealed as new at the next opening.
void CTrophyRoomDialog::OnEvent(int id, const quarn::core::param&, const quarn::core::param&)
{
    if (id != k_adventure_started)
        return;
    for (auto& [trophy, acquired] : _trophies_state)
        acquired = PlayerHas(trophy);
    _status = PlayerEpoch();
    ResetTrophies();
}

void CTrophyRoomDialog::OnControlMouseEnter(quarn::CGuiControl* control)
{
    OnControlMouseHold(control);
}

void CTrophyRoomDialog::OnControlMouseHold(quarn::CGuiControl* control)
{
    // Controls of another kind give null here, so hints appear for trophies alone.
    const auto* trophy = dynamic_cast<CGuiTrophy*>(control);
    if (!trophy || !_hint_dialog)
        return;
    // The offset is relative to the trophy's own corner: a trophy at left 100 with an offset of 20
    // puts the hint at 120.
    const quarn::core::vector2f& offset = trophy->GetHintOffset();
    _hint_dialog->ShowInfo(trophy->GetId(), { trophy->GetLeft() + offset.x, trophy->GetTop() + offset.y },
        trophy->IsAcquired() ? 1u : 0u);
}

void CTrophyRoomDialog::OnControlMouseLeave(quarn::CGuiControl*)
{
    if (_hint_dialog)
        _hint_dialog->HideInfo();
}

void CTrophyRoomDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    const quarn::AWidgetContainer* from = control->GetContainer();
    // The success and error dialogs were built with the room as their receiver, so their clicks
    // arrive here too. The container is checked before the id because ID_VIEW_PROFILE exists both
    // in the success dialog and in the room, with different effects. The codes set here are read
    // by UpdateExchangeDialogs.
    if (_success_dialog && from == _success_dialog.get()) {
        if (id == "ID_OK")
            _success_dialog->SetResult(2);
        else if (id == "ID_VIEW_PROFILE")
            _success_dialog->SetResult(4);
        return;
    }
    if (_error_dialog && from == _error_dialog.get()) {
        if (id == "ID_OK")
            _error_dialog->SetResult(1);
        return;
    }
    if (id == "ID_LEADERBOARD") {
        analytics_utils::LogEvent("GameCenterLeaderboard", { { "level", analytics_utils::CurrentLevel() } });
        ReportScore();
        if (quarn::os::ios.available())
            quarn::os::ios->ShowLeaderboard(ValueText("leaderboard_id").c_str());
    } else if (id == "ID_BACK") {
        SetResult(1);
    } else if (id == "ID_VIEW_PROFILE") {
        OpenUserProfile(false);
    } else if (id == "ID_SUBMIT") {
        OpenSubmitDialog();
    }
}

void CTrophyRoomDialog::UpdateViewProfileButton()
{
    const auto buttons = Find<quarn::CGuiPageControl>(*this, "ID_BUTTONS");
    if (!buttons)
        return;
    // The page is looked up by name instead of taking the current one, so the button is updated
    // whichever page is selected.
    const auto page = buttons->GetPage(buttons->GetPageIndex("SEND_TROPHIES"));
    if (!page)
        return;
    if (const auto view = page->FindWidget("ID_VIEW_PROFILE"))
        view->Enable(data::user.avail() && !data::user->_trophies_send_login.empty());
}

// Encodes a login for use in an address, byte by byte: "a b@c" becomes "a+b%40c". A letter that
// takes two bytes in UTF-8 gives two escapes.
std::string CTrophyRoomDialog::EncodeLogin(const std::string& login)
{
    static const char k_hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : login) {
        // The unsigned value is needed for the shift below: a negative char would give a negative
        // index into k_hex.
        const auto byte = static_cast<unsigned char>(c);
        // Spelled-out ranges keep the result independent of the current locale.
        const bool alnum
            = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
        if (alnum || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += k_hex[byte >> 4];
            out += k_hex[byte & 15];
        }
    }
    return out;
}

// With from_dialog the login comes from the form. This matters when the player chose not to be
// remembered, as the stored login is then empty even after a successful send.
void CTrophyRoomDialog::OpenUserProfile(bool from_dialog)
{
    std::string login;
    if (from_dialog)
        login = _submit_dialog ? _submit_dialog->GetLogin() : std::string();
    else if (data::user.avail())
        login = data::user->_trophies_send_login;
    // The template is data: only its first "%s" is filled, never read as a format.
    std::string url = _profile_url;
    const std::size_t at = url.find("%s");
    // A template without the placeholder is opened as it is.
    if (at != std::string::npos)
        url.replace(at, 2, EncodeLogin(login));
    OpenUrl(url);
}

void CTrophyRoomDialog::OpenSubmitDialog()
{
    if (!_submit_new)
        return;
    _dimming_fader->FadeTo(static_cast<int>(k_dimmed));
    const bool remembered = data::user.avail() && !data::user->_trophies_send_login.empty();
    // The form for a remembered player is used only when a login is stored; otherwise the one for
    // new players opens.
    _submit_dialog = remembered && _submit_remembered ? _submit_remembered : _submit_new;
    // State 1 is a send still under way: the form comes up in sending mode with the text it
    // already holds instead of being refilled from the profile.
    if (_sender._state.load(std::memory_order_acquire) == 1) {
        _submit_dialog->SetMode(CTrophiesSubmitDialog::tsm_sending, "");
        _submit_dialog->Open(
            _submit_dialog->GetLogin(), _submit_dialog->GetPassword(), _submit_dialog->IsRemember());
        return;
    }
    _submit_dialog->SetMode(CTrophiesSubmitDialog::tsm_none, "");
    const std::string login = data::user.avail() ? data::user->_trophies_send_login : std::string();
    const std::string password = data::user.avail() ? data::user->_trophies_send_password : std::string();
    // The box starts checked if the settings say so, or if both a login and a password were stored
    // earlier.
    _submit_dialog->Open(login, password, _remember_default || (!login.empty() && !password.empty()));
}

void CTrophyRoomDialog::TakeSendResult()
{
    // The result is copied before the state returns to 0, the idle value. The caller's acquire
    // load that saw state 2 comes before this read and has to stay there.
    const int result = _sender._result;
    _sender._state.store(0, std::memory_order_relaxed);
    _send_log.Flush();
    // A service that is down or answers what the game does not understand is
    // no fault of the game's: the player is told in a box, the log warns.
    if (result != 0 && quarn::kernel::log.available()) {
        const std::string name = net::ConvertResultCodeToString(result);
        quarn::kernel::log->Warning("Trophies were not sent: %s (code %d).",
            name.empty() ? "an answer the game does not know" : name.c_str(), result);
    }
    if (!_submit_dialog)
        return;
    if (result == 0) {
        // The player may have closed the form while the send was running. Then no box pops up, but
        // the success is still recorded below.
        if (_submit_dialog->IsOpen() && _success_dialog)
            _success_dialog->Open();
        _glare_timer.stop();
        _glare_submit_button = false;
        const std::string login = _submit_dialog->GetLogin();
        // Each login is listed once, so sending again under the same name does not use up the
        // limit checked in SendTrophies.
        if (std::find(_sent_logins.begin(), _sent_logins.end(), login) == _sent_logins.end())
            _sent_logins.push_back(login);
        if (data::user.avail()) {
            // The password goes to the owner-only file with the profile's next save, never into the profile.
            const bool remember = _submit_dialog->IsRemember();
            // Without the tick both fields are emptied, which also forgets a login stored by an
            // earlier send.
            data::user->_trophies_send_login = remember ? login : std::string();
            data::user->_trophies_send_password = remember ? _submit_dialog->GetPassword() : std::string();
        }
        // Has to follow the change of the stored login, since that decides whether the button is
        // enabled.
        UpdateViewProfileButton();
        return;
    }
    if (_submit_dialog->IsOpen() && _error_dialog) {
        const auto title = _error_dialog->GetWidget<quarn::CGuiLabel>("ID_ERROR");
        const auto description = _error_dialog->GetWidget<quarn::CGuiLabel>("ID_ERROR_DESC");
        if (title && description)
            CTrophiesSubmitDialog::ShowError(
                &_error_texts, net::ConvertResultCodeToString(result), *title, *description);
        _error_dialog->Open();
    }
    // Back to idle, which unlocks the fields so that the player can correct them and try again.
    _submit_dialog->SetMode(CTrophiesSubmitDialog::tsm_none, "");
}

// The caller must have checked _submit_dialog, which is used here without a test.
void CTrophyRoomDialog::SendTrophies()
{
    const std::string login = _submit_dialog->GetLogin();
    const bool known = std::find(_sent_logins.begin(), _sent_logins.end(), login) != _sent_logins.end();
    // With a limit of 4, a new login is still accepted while four are listed; once five are, only
    // those five may send again. Logins enter the list after a successful send, so failed tries do
    // not count.
    if (static_cast<int>(_sent_logins.size()) > _login_limit && !known) {
        _submit_dialog->SetMode(CTrophiesSubmitDialog::tsm_error, "TOOMANYLOGINS");
        return;
    }
    std::string digest;
    // The message carries the digest of the password, not its text.
    MD5PHPHasher::MD5Hash(_submit_dialog->GetPassword().c_str(), digest);
    net::TrophyData data;
    data.InitLoginData(login, digest, ValueText("game_id"), ValueText("game_version"));
    if (data::user.avail()) {
        // The player's whole list goes out each time, not just the trophies that are new since the
        // last send.
        for (const auto& [name, trophy] : data::user->_trophies)
            data.AddTrophy(name, static_cast<std::time_t>(trophy.time));
    }
    // _send_log is a member and so stays alive while the send runs; TakeSendResult flushes it once
    // the state reports the end.
    _sender.Send(data, _host, _uri, &_send_log, k_send_timeout);
    _submit_dialog->SetMode(CTrophiesSubmitDialog::tsm_sending, "");
}

// Polls the error, success and submit dialogs in turn. A result is cleared as soon as it has been
// read, so one click acts once.
void CTrophyRoomDialog::UpdateExchangeDialogs()
{
    if (_error_dialog && _error_dialog->IsOpen()) {
        const int code = _error_dialog->GetResult();
        _error_dialog->ClearResult();
        // Just the error box closes; the form beneath stays open for another try.
        if (code == 1)
            _error_dialog->Close();
    }
    if (_success_dialog) {
        const int code = _success_dialog->GetResult();
        _success_dialog->ClearResult();
        // Viewing the profile leaves the success box open, while its OK button closes the box and
        // the form together and lifts the dimming.
        if (code == 4) {
            OpenUserProfile(true);
        } else if (code == 2) {
            _success_dialog->Close();
            if (_submit_dialog)
                _submit_dialog->Close();
            _dimming_fader->FadeTo(0);
        }
    }
    if (!_submit_dialog)
        return;
    // The result is cleared even if the form is closed, so a leftover code cannot act at the next
    // opening.
    const int code = _submit_dialog->GetResult();
    _submit_dialog->ClearResult();
    // Only an open dialog's buttons can have been pressed.
    if (!_submit_dialog->IsOpen())
        return;
    switch (code) {
    case 1:
        _submit_dialog->Close();
        _dimming_fader->FadeTo(0);
        break;
    case 2:
        SendTrophies();
        break;
    case 4:
        OpenUrl(_page_url);
        break;
    case 5:
        // Opens the same page as code 4, but only once a login has been entered.
        if (!_submit_dialog->GetLogin().empty())
            OpenUrl(_page_url);
        break;
    default:
        break;
    }
}

bool CTrophyRoomDialog::DoUpdateAfterWidgets(float)
{
    // State 2 is a finished send whose result has not been taken yet; TakeSendResult sets it back
    // to 0, so a send is handled once.
    if (_sender._state.load(std::memory_order_acquire) == 2)
        TakeSendResult();
    // A period of 0 glares once per opening, never again.
    if (_cur_glare_period > 0 && _glare_timer.is_running() && _glare_timer.time() >= _cur_glare_period)
        ReviveGlare();
    else if (_cur_glare_period > 0)
        quarn::frame_due::when(_glare_timer, _cur_glare_period);
    UpdateExchangeDialogs();
    return true;
}

// Fields are written and read in the same order. Binary archives store no names, so changing the
// order here would make existing saves unreadable.
template <class Archive> void CTrophyRoomDialog::serialize(Archive& archive, const unsigned int version)
{
    boost::archive::check_class_version<CTrophyRoomDialog>(archive, version);
    using boost::serialization::make_nvp;
    if constexpr (Archive::is_loading::value) {
        // The saved map goes through a local and is matched against the layout: ids that the
        // layout no longer has are dropped, and ids the save does not know start as not acquired.
        // A save made with another set of trophies therefore still fits.
        std::map<std::string, bool> saved;
        archive& make_nvp("_trophies_state", saved);
        _trophies_state.clear();
        for (const std::string& id : _trophy_ids) {
            const auto found = saved.find(id);
            _trophies_state[id] = found != saved.end() && found->second;
        }
    } else {
        archive& make_nvp("_trophies_state", _trophies_state);
    }
    archive& make_nvp("_status", _status);
    archive& make_nvp("_sent_logins", _sent_logins);
    archive& make_nvp("_glare_submit_button", _glare_submit_button);
    // Comes last because the redraw needs both the trophies and _status from the archive.
    if constexpr (Archive::is_loading::value)
        ResetTrophies();
}

// The template body is in this source file, so each archive type used elsewhere has to be
// instantiated here; a new one without its line would fail to link.
template void CTrophyRoomDialog::serialize(boost::archive::binary_oarchive&, const unsigned int);
template void CTrophyRoomDialog::serialize(boost::archive::bounded_binary_iarchive&, const unsigned int);
template void CTrophyRoomDialog::serialize(boost::archive::xml_oarchive&, const unsigned int);
template void CTrophyRoomDialog::serialize(boost::archive::skip_xml_iarchive&, const unsigned int);
