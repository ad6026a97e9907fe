/*
 * Shows a list of epochs as passed, current or locked, and turns clicks into result codes. Tune
 * sets the mode and should come before opening, since DoOpen reads it: in play mode the current
 * row is live and flanked by fires, in the two arrival modes it is dead while an effect brings it
 * in. DoUpdate runs that effect once _start_appear is set, and EndArrival then lights the fires
 * and enables the row. The effects hang on the current epoch's picture and are drawn over the
 * widgets.
 */
#include "velmora/scenes/common/epoch_selector_dialog.h"

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_label.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/emitter.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/systems/media.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/button_codes.h"

#include <string>

namespace {

// OnControlClick also reports 5 and 7 for a click on a row, so a change to these codes must be
// made there too.
constexpr ButtonCode k_epoch_selector_buttons[] = {
    { "ID_BACK", 4 },
    { "ID_PLAY", 5 },
    { "ID_MENU", 6 },
    { "ID_CONTINUE", 7 },
};

constexpr std::uint32_t k_rows = CEpochSelectorDialog::k_epoch_rows;

// These tables are indexed by epoch, counted from 0, and must stay in step: epoch 2 uses
// "ID_EPOCH_2_P" when passed, "_A" when current and "_D" when locked, with button "_B" and glyph
// "_G".
const char* const EpochImagePassedIds[k_rows] = { "ID_EPOCH_0_P", "ID_EPOCH_1_P", "ID_EPOCH_2_P",
    "ID_EPOCH_3_P", "ID_EPOCH_4_P", "ID_EPOCH_5_P", "ID_EPOCH_6_P" };
const char* const EpochImageActiveIds[k_rows] = { "ID_EPOCH_0_A", "ID_EPOCH_1_A", "ID_EPOCH_2_A",
    "ID_EPOCH_3_A", "ID_EPOCH_4_A", "ID_EPOCH_5_A", "ID_EPOCH_6_A" };
const char* const EpochImageDisableIds[k_rows] = { "ID_EPOCH_0_D", "ID_EPOCH_1_D", "ID_EPOCH_2_D",
    "ID_EPOCH_3_D", "ID_EPOCH_4_D", "ID_EPOCH_5_D", "ID_EPOCH_6_D" };
const char* const EpochBtnIds[k_rows] = { "ID_EPOCH_0_B", "ID_EPOCH_1_B", "ID_EPOCH_2_B", "ID_EPOCH_3_B",
    "ID_EPOCH_4_B", "ID_EPOCH_5_B", "ID_EPOCH_6_B" };
const char* const EpochGlyphIds[k_rows] = { "ID_EPOCH_0_G", "ID_EPOCH_1_G", "ID_EPOCH_2_G", "ID_EPOCH_3_G",
    "ID_EPOCH_4_G", "ID_EPOCH_5_G", "ID_EPOCH_6_G" };

// The sixth epoch, hidden under the rules variant until every epoch is built.
constexpr std::uint32_t k_sixth = 5;

// Arrival frames at opening, so the effect does not start from an empty frame.
constexpr float k_opening_step = 0.05f;

// The chosen code fades the arrival sound out over this many seconds.
constexpr float k_sound_fade = 0.5f;

// The hint line over a locked epoch: the title of the epoch whose buildings open it.
const char* const k_lock_reason = "epoch_locked";

// An emitter is null when its name is empty, the particle system is absent or no epoch is current,
// so both helpers accept null.
void Advance(const std::shared_ptr<quarn::AEmitter>& emitter, float dt)
{
    if (emitter)
        emitter->Update(dt);
}

void Draw(const std::shared_ptr<quarn::AEmitter>& emitter)
{
    if (emitter)
        emitter->Render();
}

void ViewAtOnce(const std::shared_ptr<quarn::AWidget>& widget, bool open)
{
    if (!widget)
        return;
    if (open)
        widget->InstantOpen();
    else
        widget->InstantClose();
}

} // namespace

CEpochSelectorDialog::CEpochSelectorDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
    _sound_theme.Load(node.SelectFirstNode("SoundTheme"));
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    const quarn::CXmlNode new_epoch = settings.SelectFirstNode("NewEpoch");
    // A name missing from the settings stays empty, and CreateAtAnchor then creates no effect.
    _appear_emitter_name = new_epoch.GetAttrAsString("appear_emitter", "");
    _appear_emitter_offset = new_epoch.GetAttrAsVectorFloat("emitter_offset", {});
    _appear_sound = new_epoch.GetAttrAsString("appear_sound", "");
    const quarn::CXmlNode cur_epoch = settings.SelectFirstNode("CurEpoch");
    _fire_emitter_name = cur_epoch.GetAttrAsString("fire_emitter", "");
    _left_fire_offset = cur_epoch.GetAttrAsVectorFloat("left_fire_offset", {});
    _right_fire_offset = cur_epoch.GetAttrAsVectorFloat("right_fire_offset", {});
    // UpdateLockReason overwrites this label, so its first text is kept here to be put back.
    if (const auto hint = std::dynamic_pointer_cast<quarn::CGuiLabel>(FindWidget("ID_HINT")))
        _hint_alias = hint->GetLabel().GetAlias();
    // Gives buttons and fires a defined state even if the owner opens the dialog without tuning
    // it.
    Tune(tune_play);
}

CEpochSelectorDialog::~CEpochSelectorDialog() = default;

std::uint32_t CEpochSelectorDialog::CurrentEpoch()
{
    return data::user.avail() ? data::user->_i_epoch : 0;
}

// Places an effect relative to the current epoch's active picture: a picture at (300, 200) with
// offset (10, -5) gives (310, 195). The position is taken once, so the effect must be created anew
// when the epoch changes.
std::shared_ptr<quarn::AEmitter> CEpochSelectorDialog::CreateAtAnchor(
    const std::string& name, const quarn::core::vector2f& offset)
{
    const std::uint32_t epoch = CurrentEpoch();
    if (epoch >= k_rows || name.empty() || !quarn::engine::particles_system.available())
        return nullptr;
    const std::shared_ptr<quarn::AWidget> anchor = GetWidget(EpochImageActiveIds[epoch]);
    if (!anchor)
        return nullptr;
    return quarn::engine::particles_system->CreateEmitter(
        name.c_str(), anchor->GetLeft() + offset.x, anchor->GetTop() + offset.y, true);
}

void CEpochSelectorDialog::LightFires()
{
    _left_fire = CreateAtAnchor(_fire_emitter_name, _left_fire_offset);
    _right_fire = CreateAtAnchor(_fire_emitter_name, _right_fire_offset);
}

// The two pairs exclude each other: back and play, or menu and continue.
void CEpochSelectorDialog::ShowPlayButtons(bool play)
{
    ViewAtOnce(GetWidget("ID_BACK"), play);
    ViewAtOnce(GetWidget("ID_PLAY"), play);
    ViewAtOnce(GetWidget("ID_MENU"), !play);
    ViewAtOnce(GetWidget("ID_CONTINUE"), !play);
}

void CEpochSelectorDialog::ActivateEpoch(bool on)
{
    const std::uint32_t epoch = CurrentEpoch();
    // Past the last epoch there is no row, and indexing the tables would run over their end.
    if (epoch >= k_rows)
        return;
    if (const std::shared_ptr<quarn::AWidget> button = GetWidget(EpochBtnIds[epoch]))
        button->Enable(on);
    ViewAtOnce(GetWidget(EpochGlyphIds[epoch]), on);
}

void CEpochSelectorDialog::Tune(TuneMode mode)
{
    // Any other mode is only remembered; buttons and effects stay as they were.
    if (mode != tune_play && mode != tune_arrive && mode != tune_epoch_complete) {
        _tune_mode = mode;
        return;
    }
    ShowPlayButtons(mode != tune_epoch_complete);
    // Past the last epoch there is nothing to light nor to bring in: every
    // epoch shows as passed, as the opening draws it.
    if (CurrentEpoch() >= k_rows) {
        _appear_emitter.reset();
        _left_fire.reset();
        _right_fire.reset();
    } else if (mode == tune_play) {
        _appear_emitter.reset();
        LightFires();
    } else {
        // The effect is created now but stands still until _start_appear is set, which this branch
        // clears, so each arrival needs a fresh start.
        _appear_emitter = CreateAtAnchor(_appear_emitter_name, _appear_emitter_offset);
        _left_fire.reset();
        _right_fire.reset();
        _appear_sound_played = false;
        _arrival_time = 0.0f;
        ActivateEpoch(false);
        _start_appear = false;
    }
    _tune_mode = mode;
}

// Sets each row from the current epoch: with 2, rows 0 and 1 are passed, row 2 is active and the
// later ones are locked. With 7 all seven are passed.
void CEpochSelectorDialog::DoOpen()
{
    const std::uint32_t current = CurrentEpoch();
    for (std::uint32_t e = 0; e < k_rows; ++e) {
        if (const auto passed = FindWidget(EpochImagePassedIds[e]))
            passed->View(e < current);
        if (const auto active = FindWidget(EpochImageActiveIds[e]))
            active->View(e == current);
        if (const auto locked = FindWidget(EpochImageDisableIds[e]))
            locked->View(e > current);
        if (const auto button = FindWidget(EpochBtnIds[e])) {
            button->Open();
            // In the arrival modes the current row starts disabled, and EndArrival enables it.
            button->Enable(e == current && _tune_mode == tune_play);
        }
        ViewAtOnce(FindWidget(EpochGlyphIds[e]), e == current && _tune_mode == tune_play);
    }
    // Has to follow the loop, which has just opened the row's button and one of its pictures.
    if (IsVlm1() && data::user.avail() && !data::user->IsBuiltAllEpochs()) {
        for (const char* const* ids :
            { EpochImagePassedIds, EpochImageActiveIds, EpochImageDisableIds, EpochBtnIds }) {
            if (const auto widget = FindWidget(ids[k_sixth]))
                widget->Close();
        }
        ViewAtOnce(FindWidget(EpochGlyphIds[k_sixth]), false);
    }
    // Forgets the sound of an earlier opening, so that a click cannot fade a channel that is no
    // longer this dialog's.
    _appear_channel = quarn::channel_handle();
    if (_appear_emitter) {
        // Two steps bring the effect 0.1 s forward; they do not count towards _arrival_time.
        _appear_emitter->Update(k_opening_step);
        _appear_emitter->Update(k_opening_step);
    }
    _sound_theme.Restart();
}

void CEpochSelectorDialog::UpdateLockReason()
{
    const auto hint = std::dynamic_pointer_cast<quarn::CGuiLabel>(FindWidget("ID_HINT"));
    if (!hint)
        return;
    int pointed = -1;
    if (IsOpen() && quarn::kernel::mouse.available()) {
        const quarn::core::point2<float> at = quarn::kernel::mouse->GetPos();
        // Starts at 1 because the first epoch has none before it to name. If locked pictures
        // overlap, the last one under the pointer wins.
        for (std::uint32_t e = 1; e < k_rows; ++e) {
            const auto locked = FindWidget(EpochImageDisableIds[e]);
            if (locked && locked->IsOpen() && locked->Contains(at))
                pointed = static_cast<int>(e);
        }
    }
    // The label is changed only when the pointer reaches another row or leaves, not on each
    // update.
    if (pointed == _pointed_lock)
        return;
    _pointed_lock = pointed;
    // With nothing pointed at, -1 wraps to a huge number here, but the test for a negative row
    // comes first and it is never used as an index. Row 3 gives 2, the epoch whose title is shown.
    const auto before = static_cast<std::uint32_t>(pointed - 1);
    if (pointed < 0 || !data::shop::epochs.avail() || before >= data::shop::epochs->GetEpochsCount()
        || !quarn::engine::rm::locale_cache.available()) {
        // Puts the usual text back, also when the title cannot be looked up.
        hint->GetLabel().SetString(_hint_alias);
        return;
    }
    // Each epoch opens once the one before it is built.
    hint->GetLabel().SetString(k_lock_reason);
    hint->GetLabel().SetParam(
        quarn::engine::rm::locale_cache->GetString(data::shop::epochs->GetEpoch(before).title).str());
}

void CEpochSelectorDialog::DoClose()
{
    _sound_theme.Stop();
}

// The common end of an arrival, whether the effect died out or ran too long. Dropping the emitter
// also keeps DoUpdate from coming here again.
void CEpochSelectorDialog::EndArrival()
{
    LightFires();
    ActivateEpoch(true);
    _appear_emitter.reset();
}

bool CEpochSelectorDialog::DoUpdate(float dt)
{
    if (_appear_emitter && _start_appear) {
        // A flag marks the sound as played because the handle stays empty without a media system
        // and could not tell.
        if (!_appear_sound_played) {
            _appear_channel = quarn::engine::media.available()
                ? quarn::engine::media->PlaySampleEx(_appear_sound, -200, false, -201, -202.0f, nullptr, true)
                : quarn::channel_handle();
            _appear_sound_played = true;
        }
        _appear_emitter->Update(dt);
        _arrival_time += dt;
        // The row is enabled only when the arrival ends, so an effect that loops for ever would
        // leave it dead; the time limit prevents that.
        if (!_appear_emitter->IsAlive()) {
            EndArrival();
        } else if (_arrival_time >= k_longest_arrival) {
            if (quarn::kernel::log.available())
                quarn::kernel::log->Error("Epoch selector: the arrival effect '%s' still runs after %g s; "
                                          "the epoch is shown as arrived.",
                    _appear_emitter_name.c_str(), static_cast<double>(k_longest_arrival));
            EndArrival();
        }
    }
    // Fires lit by EndArrival in this same update already take their first step here.
    Advance(_left_fire, dt);
    Advance(_right_fire, dt);
    UpdateLockReason();
    return true;
}

void CEpochSelectorDialog::DoRenderAfterWidgets()
{
    Draw(_appear_emitter);
    Draw(_left_fire);
    Draw(_right_fire);
}

void CEpochSelectorDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    if (!StoreButtonCode(*this, control, k_epoch_selector_buttons)) {
        for (std::uint32_t e = 0; e < k_rows; ++e) {
            if (control->GetId() == EpochBtnIds[e] || control->GetId() == EpochGlyphIds[e]) {
                // A click on a row stands for the main button of the mode: 7 as "ID_CONTINUE" when
                // an epoch is complete, otherwise 5 as "ID_PLAY". A disabled button is held back
                // by its own state, not by this code.
                SetResult(_tune_mode == tune_epoch_complete ? 7 : 5);
                break;
            }
        }
    }
    // Without a result the dialog stays and its sound plays on; the handle is empty if no arrival
    // sound was started.
    if (GetResult() != 0 && _appear_channel)
        _appear_channel->SlideTo(k_sound_fade, 0, -101, -1.0f);
}
