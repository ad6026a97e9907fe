/*
 * Shows a slot per bonus with its charge, its button and a burst when it becomes ready, and passes
 * presses on to the game field. Slots are places on the panel and bonuses are rule indices; two
 * tables, each the inverse of the other, translate between them, and a parameter named "index"
 * means a bonus. Updates compare a bonus's state with the one remembered from the update before,
 * so the burst, the sound and the notifications come once per change. A reset is only noted when
 * asked for and is carried out at the end of the next update.
 */
#include "velmora/scenes/game/panels/bonus_game_panel.h"

#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_indicator.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/media.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/board/gamefield/flying_chips_widget.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/statistics/bonus_stat_data.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/common/debug_key_event.h"
#include "velmora/scenes/common/panels/debug_resources.h"
#include "velmora/scenes/game/panels/bonus_panel_owner.h"

#include <algorithm>

namespace {

std::string SlotId(const char* prefix, std::uint32_t slot)
{
    // Names count from 1 with two digits: for "ID_BTN_", slot 0 gives "ID_BTN_01" and slot 9 gives
    // "ID_BTN_10".
    const std::uint32_t number = slot + 1;
    return std::string(prefix) + (number < 10 ? "0" : "") + std::to_string(number);
}

} // namespace

CBonusGamePanel::CBonusGamePanel(
    const quarn::CXmlNode& node, IBonusPanelOwner* owner, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
    , AObserver(k_debug_key_event)
    , _owner(owner)
    , _ready(BgpBonusesCount, false)
    , _ready_sound(node.GetAttrAsString("bonus_ready_sound", ""))
    , _blink_period(node.GetAttrAsFloat("bonus_ready_blink_period", 2.0f))
{
    for (std::uint32_t s = 0; s < BgpBonusesCount; ++s) {
        Slot& slot = _slots[s];
        slot.back = FindWidget(SlotId("ID_BACK_", s));
        if (slot.back) {
            // A slot with a background needs the rest.
            slot.ring = GetWidget<quarn::CGuiEmitter>(SlotId("ID_RING_", s));
            slot.progress = GetWidget<quarn::CGuiIndicator>(SlotId("ID_PROGRESS_", s));
            slot.button = GetWidget<quarn::CGuiButton>(SlotId("ID_BTN_", s));
            slot.highlight = GetWidget<quarn::CGuiImage>(SlotId("ID_HIGHLIGHT_", s));
        } else {
            // Without a background these widgets are optional, and the cast leaves null for one
            // that is missing or of another kind. The highlight is not looked up, as only
            // UpdateSlot uses it and that skips such slots.
            slot.ring = std::dynamic_pointer_cast<quarn::CGuiEmitter>(FindWidget(SlotId("ID_RING_", s)));
            slot.progress
                = std::dynamic_pointer_cast<quarn::CGuiIndicator>(FindWidget(SlotId("ID_PROGRESS_", s)));
            slot.button = std::dynamic_pointer_cast<quarn::CGuiButton>(FindWidget(SlotId("ID_BTN_", s)));
        }
        if (slot.ring)
            slot.ring->Close();
    }
    ReadSequence(node);
}

CBonusGamePanel::~CBonusGamePanel() = default;

// The order of the "Bonus" children is the order of the bonuses, and "pos" names the slot, counted
// from 1: a first child with pos 3 puts bonus 0 in slot 2. An error drops the whole sequence
// rather than part of it, so both tables stay complete.
void CBonusGamePanel::ReadSequence(const quarn::CXmlNode& node)
{
    _slot_of_bonus.clear();
    const quarn::CXmlNode sequence = node.SelectFirstNode("Settings").SelectFirstNode("BonusSequence");
    bool broken = false;
    if (sequence.IsValid()) {
        const quarn::CXmlNodeList bonuses = sequence.SelectNodes("Bonus");
        std::array<bool, BgpBonusesCount> taken {};
        for (std::size_t i = 0; i < bonuses.GetLength(); ++i) {
            const int pos = bonuses[i].GetAttrAsInt("pos", 0);
            // A missing "pos" reads as 0 and fails here. The range is tested first because the
            // value then indexes the array.
            if (pos < 1 || pos > static_cast<int>(BgpBonusesCount)
                || taken[static_cast<std::size_t>(pos - 1)]) {
                broken = true;
                break;
            }
            taken[static_cast<std::size_t>(pos - 1)] = true;
            _slot_of_bonus.push_back(static_cast<std::uint32_t>(pos - 1));
        }
        broken = broken || _slot_of_bonus.size() != BgpBonusesCount;
    }
    if (broken && quarn::kernel::log.available()) {
        quarn::kernel::log->Error(
            "Bonus panel '%s': \"BonusSequence\" needs %u \"Bonus\" children with distinct "
            "\"pos\" 1 to %u; the bonuses keep their own order.",
            GetId().c_str(), BgpBonusesCount, BgpBonusesCount);
    }
    // A missing sequence also lands here, with an empty table and no error logged.
    if (_slot_of_bonus.size() != BgpBonusesCount || broken) {
        _slot_of_bonus.resize(BgpBonusesCount);
        for (std::uint32_t b = 0; b < BgpBonusesCount; ++b)
            _slot_of_bonus[b] = b;
    }
    // Fills every slot only because the positions are distinct and complete by now.
    for (std::uint32_t b = 0; b < BgpBonusesCount; ++b)
        _bonus_of_slot[_slot_of_bonus[b]] = b;
}

void CBonusGamePanel::ShowChargeAtOnce(quarn::CGuiIndicator& progress)
{
    progress.Update(0.0f);
    if (progress.GetCurrentState())
        progress.GetCurrentState()->FinishWinding();
}

void CBonusGamePanel::DoOpen()
{
    for (std::uint32_t s = 0; s < BgpBonusesCount; ++s) {
        // Bonuses already ready at opening are marked as such, so they do not ring on the first
        // update.
        _ready[s] = data::user.avail() && data::user->IsBonusReady(_bonus_of_slot[s]);
        if (const auto& progress = _slots[s].progress) {
            progress->Open();
            ShowChargeAtOnce(*progress);
        }
    }
    _pulser.Start(0, 255, _blink_period);
}

bool CBonusGamePanel::DoUpdateAfterWidgets(float dt)
{
    // The pulser moves first because the slots read its value. The reset comes last, so it also
    // closes a ring opened in this same pass.
    _pulser.Update(dt);
    if (data::user.avail()) {
        for (std::uint32_t s = 0; s < BgpBonusesCount; ++s)
            UpdateSlot(s);
    }
    if (_bonus_to_reset >= 0)
        ResetBonusFinalize();
    return true;
}

void CBonusGamePanel::UpdateSlot(std::uint32_t s)
{
    const Slot& slot = _slots[s];
    if (!slot.back)
        return;
    const std::uint32_t b = _bonus_of_slot[s];
    const ResourceType r = RT_BONUS_FIRST + b;
    CGameField* field = _owner ? _owner->GetGameField() : nullptr;
    const CFlyingChipsWidget* flights = _owner ? _owner->GetFlyingChips() : nullptr;

    const bool available = data::user->IsResourceAvailable(r);
    const bool ready = data::user->IsBonusReady(b);
    const bool flying = flights && flights->HasFlyingResource(r);
    // A flight carrying an amount of 0 hides the charge, the button and the highlight until it is
    // over.
    const bool empty_flight = flying && flights->GetFlyingResourceAmount(r) == 0;
    const bool selected = field && field->Bonuses().GetSelectedIndex() == b;
    // Selection hides the slot's widgets too, but the ring test below leaves it out, so
    // unselecting a ready bonus does not ring again.
    const bool enabled = available && !selected && !empty_flight;
    const bool shown_ready = ready && !flying;

    slot.back->View(available);
    // An enabled slot shows either the charge or the button, never both: this condition is the
    // opposite of shown_ready.
    if (slot.progress)
        slot.progress->View(enabled && (!ready || flying));
    if (slot.button)
        slot.button->View(enabled && shown_ready);
    if (slot.highlight) {
        slot.highlight->View(enabled && shown_ready);
        slot.highlight->SetAlpha(static_cast<std::uint32_t>(std::clamp(_pulser._value, 0.0f, 255.0f)));
    }
    // A finished ring is closed before the code below may start it, so a ring just revived is not
    // closed in the same call.
    if (slot.ring && !slot.ring->IsAlive())
        slot.ring->Close();

    // Only a ready bonus the player can see rings and tells the rules: their hint
    // points at its button.
    const bool seen_ready = available && shown_ready;
    if (seen_ready && !_ready[s] && IsOpen()) {
        if (slot.ring) {
            slot.ring->Open();
            slot.ring->Revive(true);
        }
        if (!_ready_sound.empty() && quarn::engine::media.available())
            quarn::engine::media->PlaySample(_ready_sound);
        if (field)
            field->Statistics().StatisticateGainBonus(BonusStatData { r, field->Statistics().time });
        if (data::user_events.avail())
            data::user_events->ProcessBonusReady(r);
    }
    // An empty flight counts as already ready, so its end does not ring. A flight with an amount
    // clears the mark, so the bonus rings once it has landed and is ready.
    _ready[s] = seen_ready || empty_flight;
}

// Keeps one request: a second call before the next update replaces the first, and an index out of
// range is ignored.
void CBonusGamePanel::ResetBonus(std::uint32_t index)
{
    if (index < BgpBonusesCount)
        _bonus_to_reset = static_cast<int>(index);
}

void CBonusGamePanel::ResetBonusFinalize()
{
    if (_bonus_to_reset < 0)
        return;
    const Slot& slot = _slots[_slot_of_bonus[static_cast<std::uint32_t>(_bonus_to_reset)]];
    if (slot.progress) {
        ShowChargeAtOnce(*slot.progress);
        slot.progress->Update(0.0f);
    }
    if (slot.ring)
        slot.ring->Close();
    _bonus_to_reset = -1;
}

// True for a bonus still charging as well, since the button need only exist, not show.
bool CBonusGamePanel::IsBonusOnScreen(std::uint32_t index) const
{
    if (index >= BgpBonusesCount || !IsOpen() || !data::user.avail())
        return false;
    const Slot& slot = _slots[_slot_of_bonus[index]];
    return slot.back && slot.back->IsOpen() && slot.button
        && data::user->IsResourceAvailable(RT_BONUS_FIRST + index);
}

quarn::core::point2<float> CBonusGamePanel::GetBonusIndicatorCenter(std::uint32_t index) const
{
    if (index < BgpBonusesCount) {
        const auto& button = _slots[_slot_of_bonus[index]].button;
        if (!button)
            return {};
        return { button->GetLeft() + button->GetWidth() / 2.0f,
            button->GetTop() + button->GetHeight() / 2.0f };
    }
    // No slot of its own: the middle of all the buttons.
    bool any = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    for (const Slot& slot : _slots) {
        if (!slot.button)
            continue;
        const float l = slot.button->GetLeft();
        const float t = slot.button->GetTop();
        const float r = l + slot.button->GetWidth();
        const float b = t + slot.button->GetHeight();
        // The first button sets the bounds outright, or the starting zeros would pull the box to
        // the origin. Buttons spanning 100 to 140 and 300 to 340 give a middle of 220, not 170.
        // With no buttons at all the result is (0, 0).
        left = any ? std::min(left, l) : l;
        top = any ? std::min(top, t) : t;
        right = any ? std::max(right, r) : r;
        bottom = any ? std::max(bottom, b) : b;
        any = true;
    }
    return { (left + right) / 2.0f, (top + bottom) / 2.0f };
}

void CBonusGamePanel::OnControlDown(quarn::CGuiControl* control)
{
    CGameField* field = _owner ? _owner->GetGameField() : nullptr;
    if (!control || !field || field->HasLevelEnded())
        return;
    for (std::uint32_t s = 0; s < BgpBonusesCount; ++s) {
        const Slot& slot = _slots[s];
        const std::uint32_t b = _bonus_of_slot[s];
        if (slot.button && control == slot.button.get()) {
            // Another bonus may still be selected, and it is released before the new one is taken.
            if (field->Bonuses().HasSelectedBonus())
                field->UnSelectBonus(true);
            field->SelectBonus(b, control->GetPos());
            return;
        }
        // UpdateSlot hides the selected bonus's button, so its background is what cancels the
        // selection.
        if (slot.back && control == slot.back.get()) {
            if (field->Bonuses().GetSelectedIndex() == b)
                field->UnSelectBonus(true);
            return;
        }
    }
}

// Outside adventure mode, or without a user, the hold is dropped here and the base dialog does not
// get it.
void CBonusGamePanel::OnControlMouseHold(quarn::CGuiControl* control)
{
    if (data::user.avail() && data::user->GetGameMode() == GM_ADVENTURE)
        CGuiDialog::OnControlMouseHold(control);
}

void CBonusGamePanel::OnEvent(int id, const quarn::core::param&, const quarn::core::param&)
{
    if (id != k_debug_key_event || !IsOpen() || !quarn::kernel::keyboard.available())
        return;
    // Keys 1 to 8 (codes 2 to 9) choose a slot; 9 and 0 (10 and 11) none.
    for (int code = 2; code <= 11; ++code) {
        if (!quarn::kernel::keyboard->IsPressed(static_cast<quarn::key::KeyType>(code)))
            continue;
        // Keys follow the places on the panel: key 3 has code 4 and means slot 2, whichever bonus
        // sits there. The lowest pressed code wins, and the search ends with it.
        if (code <= 9)
            GrantQuarterOfResourceMaximum(
                RT_BONUS_FIRST + _bonus_of_slot[static_cast<std::uint32_t>(code - 2)]);
        return;
    }
}
