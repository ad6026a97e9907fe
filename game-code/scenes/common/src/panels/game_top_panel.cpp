/*
 * Runs the low-time warning shared by the top panels and handles their debug buttons. UpdateDanger
 * switches the warning on or off by the time left; while it is on, DoUpdate reads the time again
 * at the end of each pulse and either begins another pulse or stops. Two timers carry the state:
 * one measures the pulse, the other delays the sound within it. Derived panels join in through
 * DoStartDanger and DoStopDanger and can stretch the times with _danger_time_scale. Debug buttons
 * mostly broadcast key events to observers, and DoOpen closes them when use_cheats is off.
 */
#include "velmora/scenes/common/panels/game_top_panel.h"

#include "quarn/core/param.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_control.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/label.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/systems/game_value.h"
#include "quarn/systems/loop.h"
#include "quarn/systems/media.h"
#include "quarn/systems/observers.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/common/debug_key_event.h"
#include "velmora/scenes/common/panels/debug_resources.h"

#include <cmath>
#include <limits>

namespace {

// Read at the end of each pulse; made once, not per reading.
const std::string k_time_left_value = "GV_LEVEL_TIME_LEFT";
constexpr int k_debug_buttons_closed = 20; // "ID_CHEAT_0".."ID_CHEAT_19"

// Truncated to whole milliseconds; negative or not-a-number is 0.
std::uint32_t WholeMilliseconds(float ms)
{
    if (!(ms > 0.0f))
        return 0;
    // As a float this constant rounds up to 4294967296, the first value that does not fit in 32
    // bits. Converting it or anything larger would be undefined, so the result is capped.
    if (ms >= 4294967295.0f)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(ms);
}

std::uint32_t Milliseconds(float seconds)
{
    return WholeMilliseconds(seconds * 1000.0f);
}

// A missing registry or a missing use_cheats value counts as off.
bool DebugAidsOn()
{
    if (!quarn::engine::values.available())
        return false;
    const quarn::CGameValue* cheats = quarn::engine::values->Find("use_cheats");
    return cheats && cheats->_value.as_int() != 0;
}

void BroadcastKey(int key)
{
    if (quarn::engine::observers.available())
        quarn::engine::observers->Broadcast(k_debug_key_event, quarn::core::param(key));
}

void BroadcastKey(int key, int extra)
{
    if (quarn::engine::observers.available())
        quarn::engine::observers->Broadcast(
            k_debug_key_event, quarn::core::param(key), quarn::core::param(extra));
}

// The debug buttons' captions, by button number; null for none.
const char* const k_captions[] = { nullptr, "0", "F9", "F8", nullptr, "Up", "Down", "+10", "+25", nullptr };

// One position in the social-network trophy table for the whole run.
std::uint32_t s_next_trophy_event = 0;

// An empty id marks the end of the table and sends the position back to 0. With three ids, the
// fourth call finds index 3 empty, starts event 0 and leaves the position at 1. If the first id is
// empty too, nothing starts and the position stays at 0.
void StartNextTrophyEvent()
{
    if (!data::game::common.avail() || !data::user_events.avail())
        return;
    std::string id = data::game::common->GetFacebookEvent(s_next_trophy_event);
    if (id.empty()) {
        s_next_trophy_event = 0;
        id = data::game::common->GetFacebookEvent(0);
    }
    if (id.empty())
        return;
    ++s_next_trophy_event;
    data::user_events->CheatStartEvent(id);
}

void LogStateAndGrantBonuses()
{
    if (quarn::kernel::log.available() && quarn::engine::loop.available())
        quarn::kernel::log->Info("fps : %f\n", static_cast<double>(quarn::engine::loop->GetFps()));
    if (quarn::engine::rm::texture_cache.available())
        quarn::engine::rm::texture_cache->DebugLogState(0);
    for (ResourceType type = RT_BONUS_FIRST; type < RT_BONUS_FIRST + 8; ++type)
        GrantQuarterOfResourceMaximum(type);
}

} // namespace

AGameTopPanel::AGameTopPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
    // The periods and the sound delay are turned into whole milliseconds for the timers. The start
    // and end times are kept as read, because they are compared with the time left.
    const quarn::CXmlNode danger = node.SelectFirstNode("Settings").SelectFirstNode("Danger");
    _danger_start_time = danger.GetAttrAsFloat("start_time", 0.0f);
    _danger_end_time = danger.GetAttrAsFloat("end_time", 0.0f);
    _start_period = Milliseconds(danger.GetAttrAsFloat("start_period", 0.0f));
    _end_period = Milliseconds(danger.GetAttrAsFloat("end_period", 0.0f));
    _sound_delay = Milliseconds(danger.GetAttrAsFloat("delay_before_sound", 0.0f));
    _danger_sound = danger.GetAttrAsString("sound", "");
}

AGameTopPanel::~AGameTopPanel() = default;

// Begins one pulse, and is called again for each further one. Its length runs in a straight line
// from _start_period at the threshold to _end_period at the scaled end time. With a threshold of
// 30, an end of 10 and periods of 1000 and 400, a time left of 20 gives 400 + 10 * 600 / 20 = 700
// ms.
void AGameTopPanel::StartDanger(float time_left)
{
    _pulse_timer.restart();
    const float threshold = Threshold();
    const float end = _danger_end_time * _danger_time_scale;
    float period = static_cast<float>(_end_period);
    // At or below the end time the period stays at _end_period. The second test prevents a
    // division by zero when both times are equal.
    if (time_left > end && threshold != end) {
        period += (time_left - end) * (static_cast<float>(_start_period) - static_cast<float>(_end_period))
            / (threshold - end);
    }
    _pulse_timer.set_delay(WholeMilliseconds(period));
    _sound_timer.restart(_sound_delay);
    DoStartDanger();
}

void AGameTopPanel::StopDanger()
{
    // Without a running pulse there is nothing to undo, so DoStopDanger is not called.
    if (!_pulse_timer.is_running())
        return;
    _pulse_timer.stop();
    // A sound still waiting for its delay is cancelled with the pulse.
    if (!_sound_timer.is_stopped())
        _sound_timer.stop();
    DoStopDanger();
}

void AGameTopPanel::UpdateDanger(float time_left)
{
    if (time_left <= Threshold()) {
        // Calls made while the warning is on leave the pulse alone; DoUpdate renews it.
        if (!IsDangerOn())
            StartDanger(time_left);
    } else if (IsDangerOn()) {
        StopDanger();
    }
}

bool AGameTopPanel::DoUpdate(float)
{
    if (!IsOpen())
        return true;
    if (_pulse_timer.elapsed()) {
        const float time_left = quarn::engine::values.available()
            ? quarn::engine::values->FindVal<float>(k_time_left_value, 0.0f)
            : 0.0f;
        if (time_left >= Threshold())
            StopDanger();
        else
            StartDanger(time_left);
    }
    if (!_sound_timer.is_stopped() && _sound_timer.elapsed()) {
        if (!_danger_sound.empty() && quarn::engine::media.available())
            quarn::engine::media->PlaySample(_danger_sound);
        // Stopped even if no sound could be played, so the delay fires once per pulse; StartDanger
        // starts it again.
        _sound_timer.stop();
    }
    return true;
}

// The base class handles the keys, but its result is dropped and the caller gets false in every
// case.
bool AGameTopPanel::ProcessKeyboard()
{
    CGuiDialogEx::ProcessKeyboard();
    return false;
}

void AGameTopPanel::DoOpen()
{
    if (!DebugAidsOn()) {
        for (int i = 0; i < k_debug_buttons_closed; ++i) {
            if (const auto button = FindWidget("ID_CHEAT_" + std::to_string(i)))
                button->Close();
        }
        return;
    }
    // The bound matches the last index of k_captions. Buttons 4 and 9 have a null entry and keep
    // the caption they have.
    for (int i = 1; i <= 9; ++i) {
        if (!k_captions[i])
            continue;
        const auto button
            = std::dynamic_pointer_cast<quarn::CGuiButton>(FindWidget("ID_CHEAT_" + std::to_string(i)));
        if (button && button->GetCaption())
            button->GetCaption()->SetParamRef(quarn::core::param(std::string(k_captions[i])));
    }
}

void AGameTopPanel::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    if (id == "ID_CHEAT_1") {
        if (data::user.avail()) {
            for (ResourceType type : { RT_MONEY, RT_STUFF, RT_FOOD, RT_SCORE })
                data::user->IncreaseResource(type, 5000);
        }
    } else if (id == "ID_CHEAT_2") {
        // Buttons 2, 7 and 8 send the same key, 67, and differ only in the extra number: 1, 10 or
        // 25.
        BroadcastKey(67, 1);
    } else if (id == "ID_CHEAT_3") {
        BroadcastKey(66);
    } else if (id == "ID_CHEAT_4") {
        LogStateAndGrantBonuses();
    } else if (id == "ID_CHEAT_5") {
        BroadcastKey(201);
    } else if (id == "ID_CHEAT_6") {
        BroadcastKey(209);
    } else if (id == "ID_CHEAT_7") {
        BroadcastKey(67, 10);
    } else if (id == "ID_CHEAT_8") {
        BroadcastKey(67, 25);
    } else if (id == "ID_CHEAT_9") {
        StartNextTrophyEvent();
    }
}
