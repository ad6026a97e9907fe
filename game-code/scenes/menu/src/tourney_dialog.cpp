/*
 * Shows the tournament's level pages with their medals, page cup, records table and fading hover
 * texts. UpdateButtonsState works out the slots from the user data and the best times, and
 * compares the level just played with its earlier best; an improvement is left in pending flags.
 * StartUpgradingEffects turns these into emitters, sounds and timers, and DoUpdateAfterWidgets
 * shows the new medal and cup when the timers run out. Hover events go through AppearInfo, which
 * starts or reverses label fades. Medals are numbered with 0 as the best and 3 as none, so a
 * smaller number is better throughout.
 */
#include "velmora/scenes/menu/tourney_dialog.h"

#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/media.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/debug_key_event.h"
#include "velmora/scenes/menu/dialog_container.h"
#include "velmora/scenes/menu/menu_times.h"
#include "velmora/scenes/menu/tourney_time_text.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/controls/gui_area.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int k_all_levels_key = 61;
constexpr int k_upgrade_key = 62;
// Also the number of real medals: loops run below it, and k_medal_ids and k_medal_emitters have
// entries for 0 to 2 alone.
constexpr std::uint32_t k_medal_none = 3;
// Must not exceed the entries of k_level_stat_info_ids, which AppearInfo indexes after testing
// against it.
constexpr std::uint32_t k_highlight_slots = 8;
const char* const k_level_prefix = "TOURNEY_LEVEL_";

// By medal index 0 gold, 1 silver, 2 bronze.
const char* const k_medal_ids[] = { "ID_GOLD_", "ID_SILVER_", "ID_BRONZE_" };
const char* const k_medal_emitters[]
    = { "ID_MEDAL_GOLD_UPGRADING", "ID_MEDAL_SILVER_UPGRADING", "ID_MEDAL_BRONZE_UPGRADING" };
// By medal index, none last.
const char* const k_cup_pages[] = { "GOLD", "SILVER", "BRONZE", "NONE" };
const char* const k_medal_names[] = { "Gold", "Silver", "Bronze", "None" };
const char* const k_level_stat_info_ids[] = { "ID_LEVEL_STAT_00", "ID_LEVEL_STAT_01", "ID_LEVEL_STAT_02",
    "ID_LEVEL_STAT_03", "ID_LEVEL_STAT_04", "ID_LEVEL_STAT_05", "ID_LEVEL_STAT_06", "ID_LEVEL_STAT_07" };

std::string TwoDigits(std::uint32_t n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

bool StartsWithLevelPrefix(const std::string& id)
{
    return id.compare(0, std::strlen(k_level_prefix), k_level_prefix) == 0;
}

// The slot in the id's last two characters; -1 when they are no digits.
std::uint32_t SlotOfId(const std::string& id)
{
    if (id.size() < 2)
        return k_none;
    const char tens = id[id.size() - 2];
    const char ones = id[id.size() - 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return k_none;
    // For TOURNEY_LEVEL_2_05 the last characters 0 and 5 give 10 * 0 + 5 = slot 5.
    return static_cast<std::uint32_t>(10 * (tens - '0') + (ones - '0'));
}

std::uint32_t LevelOf(const std::string& id)
{
    if (!data::game::tourney.avail())
        return k_none;
    return static_cast<std::uint32_t>(data::game::tourney->GetLevelIndex(id));
}

std::uint32_t MedalOf(std::uint32_t level, float time)
{
    if (!data::game::tourney.avail())
        return k_medal_none;
    // A result outside 0 to 3 is pulled to the nearer end, so it can index the four-entry tables.
    return static_cast<std::uint32_t>(
        std::clamp(data::game::tourney->GetMedal(static_cast<int>(level), time), 0, int(k_medal_none)));
}

// The player's time in the level's chart; -1 when the player has none.
float PlayersTime(std::uint32_t level)
{
    if (!data::hiscores.avail())
        return -1.0f;
    const std::vector<UserTime>& chart = data::hiscores->GetTourneyRecords(level);
    const std::uint32_t pos = data::hiscores->GetCurUserPos(chart);
    return pos == k_none ? -1.0f : chart[pos].time;
}

void SelectCupPage(const quarn::CGuiDialog& dialog, std::uint32_t medal)
{
    if (const auto cup = std::dynamic_pointer_cast<quarn::CGuiPageControl>(dialog.FindWidget("ID_PAGE_CUP")))
        cup->SelectPage(k_cup_pages[std::min(medal, k_medal_none)]);
}

void PlaySample(const std::string& sample)
{
    if (!sample.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySample(sample);
}

bool KeyPressed(int key)
{
    return quarn::kernel::keyboard.available()
        && quarn::kernel::keyboard->IsPressed(static_cast<quarn::key::KeyType>(key));
}

// Alpha units per second of a fade lasting the time; an unset time is at once.
float SpeedOf(float time)
{
    // A fade of 0.5 s gives 255 / 0.5 = 510 units per second. Infinity makes the first step with
    // time in it overshoot the range, where Update clamps it and ends the fade.
    return time > 0.0f ? 255.0f / time : std::numeric_limits<float>::infinity();
}

} // namespace

void CTourneyDialog::LabelGroupAlphaEffect::Start(
    float delay, float speed, bool appear, const std::shared_ptr<Labels>& labels, std::uint32_t tag)
{
    // A running fade is not restarted; AppearInfo turns one round by changing _speed instead.
    if (_timer.is_running())
        return;
    _timer.restart();
    _delay_ms = SecondsToMilliseconds(delay);
    _speed = appear ? speed : -speed;
    _labels = labels;
    _tag = tag;
    _alpha = appear ? 0.0f : 255.0f;
}

void CTourneyDialog::LabelGroupAlphaEffect::Update(float dt)
{
    if (!_timer.is_running() || _timer.time() < _delay_ms) {
        quarn::frame_due::when(_timer, _delay_ms);
        return;
    }
    // An unbounded speed times no time would be no number at all.
    if (dt > 0.0f)
        _alpha += _speed * dt;
    // The ends count as passed only beyond 255 or below 0, so a fade that starts exactly on 0 or
    // 255 is not stopped by a step of no time.
    if (_alpha > 255.0f) {
        _alpha = 255.0f;
        _timer.stop();
    } else if (!(_alpha >= 0.0f)) {
        // The negated test also catches a value that is not a number, which fails a plain range
        // comparison and must not reach the cast below.
        _alpha = 0.0f;
        _timer.stop();
    }
    // The last value is written out even in the step that stopped the timer, so the labels end on
    // exactly 0 or 255.
    if (!_labels)
        return;
    const auto alpha = static_cast<std::uint32_t>(_alpha);
    for (const auto& label : *_labels) {
        label->SetAlpha(alpha);
        label->SetShadeAlpha(alpha);
    }
}

CTourneyDialog::CTourneyDialog(const quarn::CXmlNode& node)
    : CGuiDialog(node, nullptr, quarn::view_closed)
    , AObserver(k_debug_key_event)
{
    _sound_theme.Load(node.SelectFirstNode("SoundTheme"));
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    if (settings.IsValid()) {
        const quarn::CXmlNode appear = settings.SelectFirstNode("InfoAppear");
        _info_appear_delay = appear.GetAttrAsFloat("delay", 0.0f);
        _info_appear_speed = SpeedOf(appear.GetAttrAsFloat("time", 0.0f));
        const quarn::CXmlNode disappear = settings.SelectFirstNode("InfoDisappear");
        _info_disappear_delay = disappear.GetAttrAsFloat("delay", 0.0f);
        _info_disappear_speed = SpeedOf(disappear.GetAttrAsFloat("time", 0.0f));
        const quarn::CXmlNode medal = settings.SelectFirstNode("MedalAppear");
        _medal_appear_delay = medal.GetAttrAsFloat("delay", 0.0f);
        _emitter_gold_offset = medal.GetAttrAsVectorFloat("emitter_gold_offset", {});
        _emitter_silver_offset = medal.GetAttrAsVectorFloat("emitter_silver_offset", {});
        _emitter_bronze_offset = medal.GetAttrAsVectorFloat("emitter_bronze_offset", {});
        _medal_sound = medal.GetAttrAsString("sound", "");
        const quarn::CXmlNode cup = settings.SelectFirstNode("CupAppear");
        _cup_appear_delay = cup.GetAttrAsFloat("delay", 0.0f);
        _cup_sound = cup.GetAttrAsString("sound", "");
    }
    // AddInfoGroup looks in _info_box without a test, so the container must be set before the
    // groups are added.
    _info_box = PlayerDialogContainer(*this);
    _levels = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_LEVELS"));
    for (const char* id : k_level_stat_info_ids)
        AddInfoGroup(id, true);
    AddInfoGroup("ID_SELECT_LEVEL", false);
    AddInfoGroup("ID_LEVEL_NOT_AVAILABLE", false);
}

CTourneyDialog::~CTourneyDialog() = default;

// Collects the labels of the group's first page so that fades can drive them without searching the
// widgets again. They begin at alpha 0. A group missing from the layout is not registered, and
// later lookups treat it as having no labels.
void CTourneyDialog::AddInfoGroup(const char* id, bool close_labels)
{
    const auto group = std::dynamic_pointer_cast<quarn::CGuiPageControl>(_info_box->FindWidget(id));
    if (!group)
        return;
    group->SelectPage(0ul);
    auto labels = std::make_shared<Labels>();
    if (const std::shared_ptr<quarn::CGuiDialog>& page = group->GetCurrentPage()) {
        page->ForEach([&](const std::shared_ptr<quarn::AWidget>& widget) {
            const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(widget);
            if (!label)
                return;
            label->SetAlpha(0);
            label->SetShadeAlpha(0);
            // Labels of the level groups stay closed until OnControlMouseEnter opens those that
            // fit the chart; the two prompts are left to alpha alone.
            if (close_labels)
                label->InstantClose();
            labels->push_back(label);
        });
    }
    _info_groups[id] = std::move(labels);
}

void CTourneyDialog::SetGroupAlpha(const char* id, std::uint32_t alpha)
{
    const auto group = _info_groups.find(id);
    if (group == _info_groups.end())
        return;
    for (const auto& label : *group->second) {
        label->SetAlpha(alpha);
        label->SetShadeAlpha(alpha);
    }
}

void CTourneyDialog::DoOpen()
{
    _selected_level = k_none;
    SetGroupAlpha("ID_SELECT_LEVEL", 255);
    for (const char* id : k_medal_emitters)
        if (const auto emitter = GetWidget<quarn::CGuiEmitter>(id))
            emitter->Kill();
    if (const auto emitter = GetWidget<quarn::CGuiEmitter>("ID_CUP_UPGRADING"))
        emitter->Kill();
    // Has to run before the user's level and best time are reset below: it finds the upgrade by
    // comparing against them.
    UpdateButtonsState();
    UpdateRecordsTable();
    // An upgrade shows only at the first opening after a level was played.
    if (data::user.avail()) {
        data::user->SetLevel(k_none, GM_TOURNEY, 0);
        data::user->_trn_best_time = -1.0f;
    }
    _sound_theme.Restart();
    CloseSlotHighlights();
}

void CTourneyDialog::DoClose()
{
    _sound_theme.Stop();
}

std::string CTourneyDialog::GlyphId(std::uint32_t slot) const
{
    // With page index 2, slot 5 gives TOURNEY_LEVEL_2_05.
    return k_level_prefix + std::to_string(_levels ? _levels->GetPageIndex() : 0) + "_" + TwoDigits(slot);
}

// Refreshes the slots and the cup from the current page; called at opening, after a page change
// and by the debug keys. It drops an upgrade that has not been started. The page's cup is its
// worst medal, so one locked or medal-less level gives none.
void CTourneyDialog::UpdateButtonsState()
{
    if (!_levels || !_levels->GetCurrentPage() || !data::user.avail())
        return;
    if (_medal_timer.is_running()) {
        for (const char* id : k_medal_emitters)
            if (const auto emitter = GetWidget<quarn::CGuiEmitter>(id))
                emitter->Kill();
        // A medal waiting on its timer belongs to a slot of the old state; left running, it could
        // appear on a slot of another page.
        _medal_timer.stop();
    }
    _medal_upgrade_pending = false;
    _cup_upgrade_pending = false;
    const CUser& user = *data::user;
    const std::uint32_t played = user.GetLevel(GM_TOURNEY, 0);
    const quarn::CGuiDialog& page = *_levels->GetCurrentPage();
    // Both begin at the best value and are raised by max to the worst medal of the page. Medals 0,
    // 1, 0 now against 0, 2, 0 before give 1 and 2: the cup shows bronze and waits to become
    // silver.
    std::uint32_t worst_now = 0;
    std::uint32_t worst_before = 0;
    for (std::uint32_t slot = 0; slot < MaxLevelsPerPage; ++slot) {
        const auto glyph = page.FindWidget(GlyphId(slot));
        if (!glyph) {
            // One set of slot widgets serves every page: an empty slot shows none
            // of what the previous page left on it.
            HideSlot(slot);
            continue;
        }
        const std::uint32_t level = LevelOf(glyph->GetId());
        const bool available
            = (level != k_none && level <= user._trn_max_avail_level) || _debug_all_levels_avail;
        glyph->Enable(available);
        if (const auto lock = FindWidget("ID_LOCK_" + TwoDigits(slot)))
            lock->View(!available);
        for (std::uint32_t medal = 0; medal < k_medal_none; ++medal)
            ShowMedal(slot, medal, false);
        if (available) {
            const float time = PlayersTime(level);
            const std::uint32_t now = time >= 0.0f ? MedalOf(level, time) : k_medal_none;
            std::uint32_t before = now;
            if (level == played) {
                // The stored best time decides the old medal. Bronze then and gold now is 2
                // against 0, so an upgrade waits for this slot; a negative time means there was no
                // medal.
                before = user._trn_best_time >= 0.0f ? MedalOf(level, user._trn_best_time) : k_medal_none;
                if (now < before) {
                    _medal_upgrade_slot = slot;
                    _medal_upgrade_old = before;
                    _medal_upgrade_new = now;
                    _medal_upgrade_pending = true;
                }
            }
            // An improved medal waits for its upgrade to show.
            if (now == before)
                ShowMedal(slot, now, true);
            worst_now = std::max(worst_now, now);
            worst_before = std::max(worst_before, before);
        } else {
            // A locked level counts as having no medal, the highest number, so later slots cannot
            // lower it again.
            worst_now = k_medal_none;
            worst_before = k_medal_none;
        }
        // These areas carry the slot without a page number, such as TOURNEY_LEVEL_05, and show for
        // locked levels; HoveredLevel adds the page to such an id.
        if (const auto area
            = std::dynamic_pointer_cast<CGuiArea>(FindWidget(k_level_prefix + TwoDigits(slot))))
            area->View(!available);
    }
    // The old cup stays up until the timer in DoUpdateAfterWidgets swaps it; when nothing changed
    // both values are the same.
    SelectCupPage(*this, worst_before);
    if (worst_now < worst_before) {
        _cup_upgrade_pending = true;
        _cup_upgrade_old = worst_before;
        _cup_upgrade_new = worst_now;
        analytics_utils::LogEvent("TourneyWinner",
            { { "level", analytics_utils::CurrentLevel() },
                { "page", std::to_string(_levels->GetPageIndex() + 1) },
                { "win", k_medal_names[worst_now] } });
    }
}

void CTourneyDialog::HideSlot(std::uint32_t slot)
{
    if (const auto lock = FindWidget("ID_LOCK_" + TwoDigits(slot)))
        lock->InstantClose();
    for (std::uint32_t medal = 0; medal < k_medal_none; ++medal)
        ShowMedal(slot, medal, false);
    if (const auto area = FindWidget(k_level_prefix + TwoDigits(slot)))
        area->InstantClose();
}

void CTourneyDialog::ShowMedal(std::uint32_t slot, std::uint32_t medal, bool show)
{
    if (medal >= k_medal_none)
        return;
    if (const auto image = FindWidget(k_medal_ids[medal] + TwoDigits(slot)))
        image->InstantView(show);
}

// Starts what UpdateButtonsState left pending and clears the flags, so a second call does nothing
// until a new upgrade is found.
void CTourneyDialog::StartUpgradingEffects()
{
    if (_medal_upgrade_pending) {
        const auto page = _levels ? _levels->GetCurrentPage() : nullptr;
        const auto glyph = page ? page->FindWidget(GlyphId(_medal_upgrade_slot)) : nullptr;
        if (glyph && _medal_upgrade_new < k_medal_none) {
            const quarn::core::vector2f offsets[]
                = { _emitter_gold_offset, _emitter_silver_offset, _emitter_bronze_offset };
            // The medal index picks offset and emitter alike. A glyph at 200, 150 with an offset
            // of 12, -8 puts the emitter at 212, 142.
            const quarn::core::vector2f& offset = offsets[_medal_upgrade_new];
            if (const auto emitter = GetWidget<quarn::CGuiEmitter>(k_medal_emitters[_medal_upgrade_new])) {
                emitter->MoveTo(glyph->GetLeft() + offset.x, glyph->GetTop() + offset.y);
                emitter->Revive(false);
            }
        }
        _medal_timer.restart();
        _medal_delay_ms = SecondsToMilliseconds(_medal_appear_delay);
        PlaySample(_medal_sound);
        _medal_upgrade_pending = false;
    }
    if (_cup_upgrade_pending) {
        if (const auto emitter
            = std::dynamic_pointer_cast<quarn::CGuiEmitter>(FindWidget("ID_CUP_UPGRADING")))
            emitter->Revive(false);
        _cup_timer.restart();
        _cup_delay_ms = SecondsToMilliseconds(_cup_appear_delay);
        PlaySample(_cup_sound);
        _cup_upgrade_pending = false;
    }
}

bool CTourneyDialog::DoUpdateAfterWidgets(float dt)
{
    quarn::frame_due::when(_medal_timer, _medal_delay_ms);
    if (_medal_timer.is_running() && _medal_timer.time() >= _medal_delay_ms) {
        ShowMedal(_medal_upgrade_slot, _medal_upgrade_new, true);
        _medal_timer.stop();
    }
    quarn::frame_due::when(_cup_timer, _cup_delay_ms);
    if (_cup_timer.is_running() && _cup_timer.time() >= _cup_delay_ms) {
        SelectCupPage(*this, _cup_upgrade_new);
        _cup_timer.stop();
    }
    for (LabelGroupAlphaEffect& effect : _label_effects)
        effect.Update(dt);
    // Finished fades go after their last alpha was written. AppearInfo then finds no entry for
    // them and starts a new fade from the proper end.
    _label_effects.erase(std::remove_if(_label_effects.begin(), _label_effects.end(),
                             [](const LabelGroupAlphaEffect& effect) { return !effect._timer.is_running(); }),
        _label_effects.end());
    return true;
}

void CTourneyDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    if (StartsWithLevelPrefix(id)) {
        _selected_level = LevelOf(id);
        _selected_level_best_time = _selected_level == k_none ? -1.0f : PlayersTime(_selected_level);
        SetResult(4);
        analytics_utils::LogEvent(
            "TourneyStart", { { "level", analytics_utils::LevelToString(GM_TOURNEY, _selected_level) } });
    } else if (id == "ID_BACK") {
        _selected_level = k_none;
        SetResult(1);
    } else if (id == "ID_PREV_PAGE" || id == "ID_NEXT_PAGE") {
        if (!_levels)
            return;
        if (id == "ID_PREV_PAGE")
            _levels->SelectPrevPage(true);
        else
            _levels->SelectNextPage(true);
        UpdateButtonsState();
    }
}

void CTourneyDialog::OnControlDown(quarn::CGuiControl* control)
{
    if (!control || !StartsWithLevelPrefix(control->GetId()))
        return;
    const std::uint32_t slot = SlotOfId(control->GetId());
    if (slot == k_none)
        return;
    if (const auto pressed = FindWidget("ID_PRESSED_" + TwoDigits(slot)))
        pressed->Open();
}

// Closes the highlights whichever control is released, so that none stays when the pointer has
// left the pressed slot.
void CTourneyDialog::OnControlUp(quarn::CGuiControl*)
{
    CloseSlotHighlights();
}

void CTourneyDialog::CloseSlotHighlights()
{
    for (std::uint32_t slot = 0; slot < k_highlight_slots; ++slot)
        if (const auto pressed = FindWidget("ID_PRESSED_" + TwoDigits(slot)))
            pressed->Close();
}

void CTourneyDialog::OnEvent(int id, const quarn::core::param&, const quarn::core::param&)
{
    if (id != k_debug_key_event || GetViewState() != quarn::view_open)
        return;
    if (KeyPressed(k_all_levels_key)) {
        _debug_all_levels_avail = !_debug_all_levels_avail;
        UpdateButtonsState();
    }
    if (KeyPressed(k_upgrade_key)) {
        // StartUpgradingEffects acts on the flags that this call sets, so the order matters.
        UpdateButtonsState();
        StartUpgradingEffects();
    }
}

// Finds the level under a control and hands back the last two characters of its id as suffix. An
// id that is no level itself but has the prefix, such as TOURNEY_LEVEL_05, is tried again with the
// page: on page index 2 it becomes TOURNEY_LEVEL_2_05. That lets hovering over a locked slot's
// area find its level.
std::uint32_t CTourneyDialog::HoveredLevel(const quarn::CGuiControl* control, std::string& suffix) const
{
    if (!control)
        return k_none;
    const std::string& id = control->GetId();
    suffix = id.size() >= 3 ? id.substr(id.size() - 2) : std::string();
    std::uint32_t level = LevelOf(id);
    if (level == k_none && StartsWithLevelPrefix(id) && _levels && id.size() >= 3)
        level = LevelOf(k_level_prefix + std::to_string(_levels->GetPageIndex()) + "_" + suffix);
    return level;
}

// Picks the label group for a request and fades it in or out, returning the group's id, empty when
// the slot has none. level is also an output: it becomes k_none for the prompt and for a locked
// level, which OnControlMouseEnter reads as no statistics to fill in.
std::string CTourneyDialog::AppearInfo(std::uint32_t& level, const std::string& suffix, AppearType type)
{
    std::string group;
    if (type == ShowSelectPrompt || type == HideSelectPrompt) {
        group = "ID_SELECT_LEVEL";
        level = k_none;
    } else if (data::user.avail() && level <= data::user->_trn_max_avail_level) {
        // Slots past the eighth have no group: nothing fades for them.
        const std::uint32_t slot = SlotOfId(suffix);
        if (slot < k_highlight_slots)
            group = k_level_stat_info_ids[slot];
    } else {
        group = "ID_LEVEL_NOT_AVAILABLE";
        level = k_none;
    }
    const auto found = _info_groups.find(group);
    const std::shared_ptr<Labels> labels = found == _info_groups.end() ? nullptr : found->second;
    for (LabelGroupAlphaEffect& effect : _label_effects) {
        // Fades are told apart by level. The prompt and the locked text share k_none, so for these
        // the label group has to match too.
        if (effect._tag != level || (level == k_none && effect._labels != labels))
            continue;
        // A fade under way is turned round from where it is, so the text does not jump: at alpha
        // 102 and an appear speed of 510, a reversal reaches 0 in about 0.2 s. One still in its
        // delay at alpha 0 just ends there.
        if (effect._timer.is_running())
            effect._speed = effect._speed > 0.0f ? -_info_appear_speed : _info_appear_speed;
        return group;
    }
    const bool appear = type == ShowLevelInfo || type == ShowSelectPrompt;
    _label_effects.emplace_back();
    _label_effects.back().Start(appear ? _info_appear_delay : _info_disappear_delay,
        appear ? _info_appear_speed : _info_disappear_speed, appear, labels, level);
    return group;
}

void CTourneyDialog::OnControlMouseEnter(quarn::CGuiControl* control)
{
    std::string suffix;
    std::uint32_t level = HoveredLevel(control, suffix);
    if (level == k_none)
        return;
    // Has to come before the call for the prompt, which sets level to k_none; after that, this
    // level would be taken for a locked one.
    const std::string group = AppearInfo(level, suffix, ShowLevelInfo);
    if (level != k_none && !group.empty() && data::hiscores.avail()) {
        const std::vector<UserTime>& chart = data::hiscores->GetTourneyRecords(level);
        const std::uint32_t pos = data::hiscores->GetCurUserPos(chart);
        const auto control_group = _info_box->GetWidget<quarn::CGuiPageControl>(group);
        const std::shared_ptr<quarn::CGuiDialog> page
            = control_group ? control_group->GetCurrentPage() : nullptr;
        if (page) {
            // Position 0 is the best entry: the winner text then replaces the player's own time.
            // Without an entry the time label shows the text for -1.
            SetTimeLabel(page, "ID_YOUR_BEST_TIME", pos == k_none ? -1.0f : chart[pos].time);
            if (const auto yours = page->FindWidget("ID_YOUR_BEST_TIME"))
                yours->InstantView(pos != 0);
            if (const auto winner = page->FindWidget("ID_YOU_ARE_WINNER"))
                winner->InstantView(pos == 0);
            SetTimeLabel(page, "ID_BEST_TIME", chart.empty() ? -1.0f : chart.front().time);
            if (const auto best = page->FindWidget("ID_BEST_TIME"))
                best->InstantOpen();
            if (const auto name
                = std::dynamic_pointer_cast<quarn::CGuiLabel>(page->FindWidget("ID_BEST_PLAYER_NAME"))) {
                name->InstantView(!chart.empty());
                // front() needs an entry, so an empty chart shows ID_NO_PLAYER_NAME instead.
                if (!chart.empty())
                    name->GetLabel().SetParamRef(quarn::core::param(chart.front().user_id.name));
            }
            if (const auto nobody = page->FindWidget("ID_NO_PLAYER_NAME"))
                nobody->InstantView(chart.empty());
        }
    }
    AppearInfo(level, suffix, HideSelectPrompt);
}

void CTourneyDialog::OnControlMouseLeave(quarn::CGuiControl* control)
{
    std::string suffix;
    std::uint32_t level = HoveredLevel(control, suffix);
    if (level == k_none)
        return;
    // The order matters as in OnControlMouseEnter: the second call loses the level.
    AppearInfo(level, suffix, HideLevelInfo);
    AppearInfo(level, suffix, ShowSelectPrompt);
}

void CTourneyDialog::SetTimeLabel(
    const std::shared_ptr<quarn::CGuiDialog>& page, const std::string& id, float seconds)
{
    const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(page->FindWidget(id));
    if (label)
        label->GetLabel().SetParamRef(quarn::core::param(TourneyTimeText(seconds)));
}

void CTourneyDialog::UpdateRecordsTable()
{
    const auto table
        = std::dynamic_pointer_cast<quarn::CGuiPageControl>(_info_box->FindWidget("ID_RECORDS_TABLE"));
    const std::shared_ptr<quarn::CGuiDialog> page = table ? table->GetCurrentPage() : nullptr;
    if (!page || !data::hiscores.avail())
        return;
    std::vector<UserTourneyTotal> chart;
    data::hiscores->GenerateTourneyChart(chart);
    // The layout sets the number of rows: the loop stops at the first missing ID_NAME_ label, so
    // the numbers must have no gap. With 3 entries and labels 00 to 09, rows 0 to 2 are filled, 3
    // to 9 are closed, and row 10 ends it.
    for (std::uint32_t row = 0;; ++row) {
        const auto name
            = std::dynamic_pointer_cast<quarn::CGuiLabel>(page->FindWidget("ID_NAME_" + TwoDigits(row)));
        if (!name)
            break;
        const bool filled = row < chart.size();
        if (filled) {
            name->Open();
            name->GetLabel().SetParamRef(quarn::core::param(chart[row].user_id.name));
        } else {
            name->Close();
        }
        if (const auto mark = page->FindWidget("ID_CUR_USER_IMAGE_" + TwoDigits(row)))
            mark->View(filled && chart[row].user_id.IsMine());
        // Stands in for a row past the end of the chart, so that chart is not indexed there.
        const UserTourneyTotal none;
        const UserTourneyTotal& entry = filled ? chart[row] : none;
        SetRecordMedalsCount(*page, row, entry.gold, 0, filled);
        SetRecordMedalsCount(*page, row, entry.silver, 1, filled);
        SetRecordMedalsCount(*page, row, entry.bronze, 2, filled);
    }
}

// kind indexes k_medal_ids and must be 0 to 2; kind 1 in row 3 is ID_SILVER_03, looked up in the
// given page. For an unfilled row the label is closed and count is not used.
void CTourneyDialog::SetRecordMedalsCount(
    quarn::CGuiDialog& page, std::uint32_t row, std::uint32_t count, std::uint32_t kind, bool filled)
{
    const auto label
        = std::dynamic_pointer_cast<quarn::CGuiLabel>(page.FindWidget(k_medal_ids[kind] + TwoDigits(row)));
    if (!label)
        return;
    if (!filled) {
        label->Close();
        return;
    }
    label->Open();
    label->GetLabel().SetParamRef(quarn::core::param(static_cast<int>(count)));
}
