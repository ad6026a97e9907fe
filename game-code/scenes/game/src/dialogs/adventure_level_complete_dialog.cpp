/*
 * Plays the tally of a finished level as a chain of animations: the time used, the time left, the
 * resources, then the time bars draining while the bonus resource counts up. DoOpen resets
 * everything, and DoUpdateAfterWidgets drives the chain frame by frame, starting a step once the
 * one before it stands still. A click during the tally starts all steps together at a higher
 * speed. FinishTally ends both paths, arms the finish sound and, if OK was already pressed, the
 * closing of the dialog.
 */
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"

#include "quarn/core/param.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/media.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"

#include <cmath>

namespace {

const char* const k_resource_ids[3] = { "ID_RESOURCE_1", "ID_RESOURCE_2", "ID_RESOURCE_3" };
const char* const k_bar_ids[2] = { "ID_TIME_LEFT", "ID_TIME_LEFT_1" };

// Whole seconds, as the labels show them; 59.5 s is 1:00, never 0:60.
int RoundedSeconds(float time)
{
    // NaN, infinities and negative times count as 0, and the cap below, 1000 hours, keeps the cast
    // within int.
    const float whole = std::isfinite(time) && time > 0.0f ? std::floor(time + 0.5f) : 0.0f;
    return whole < 3.6e6f ? static_cast<int>(whole) : 3600000;
}

bool Winds(const quarn::CGuiWinder* winder)
{
    // A missing winder counts as standing still, so a layout without it can't hold up the tally.
    return winder && winder->GetValue() != winder->GetTarget();
}

void WindTo(quarn::CGuiWinder* winder, const quarn::core::param& target)
{
    if (winder)
        winder->SetValue(target, true, false);
}

void SetUpWinder(quarn::CGuiWinder* winder, float max_time, float speed)
{
    if (!winder)
        return;
    winder->SetWindMaxTime(max_time);
    winder->SetWindSpeed(speed);
    winder->SetValue(quarn::core::param(0), false, true);
}

// The winder covers what is left in 1/factor of the time.
void SpeedUp(quarn::CGuiWinder* winder, float factor)
{
    if (!winder)
        return;
    float duration = 0.0f;
    float rate = 0.0f;
    winder->GetCurrentWindParameters(duration, rate);
    // The sign of the rate is dropped, so the speed set is never negative, whichever way the
    // winder turns.
    winder->SetWindSpeed(factor * std::fabs(rate));
}

} // namespace

CAdventureLevelCompleteDialog::CAdventureLevelCompleteDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CLevelResultDialog(node, receiver)
{
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    _delay_before_start = settings.GetAttrAsFloat("delay_before_start", 0.5f);
    _fast_finish_speed_multiplier = settings.GetAttrAsFloat("fast_finish_speed_multiplier", 4.0f);
    _delay_before_close = settings.GetAttrAsFloat("delay_before_close", 0.0f);
    const quarn::CXmlNode sound = settings.SelectFirstNode("Sound");
    _snd_winding = sound.GetAttrAsString("winding", "");
    _snd_flush_water = sound.GetAttrAsString("flush_water", "");
    _snd_finish = sound.GetAttrAsString("finish", "");
    _finish_delay = sound.GetAttrAsFloat("finish_delay", 0.0f);
    _winding_sound_period = sound.GetAttrAsFloat("winding_sound_period", 0.0f);

    // The widgets are looked up in the current page of "ID_BOX", or in the dialog itself when
    // there is none. The page is chosen once, here; selecting another page of the box later would
    // not move these pointers.
    _box = this;
    if (const auto box = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_BOX"))) {
        if (box->GetCurrentPage())
            _box = box->GetCurrentPage().get();
    }
    _best_time = _box->GetWidget<quarn::CGuiLabel>("ID_BEST_TIME_S");
    _best_time_name = _box->GetWidget<quarn::CGuiLabel>("ID_BEST_TIME_NAME_S");
    for (int i = 0; i < 3; ++i)
        _resources[i] = _box->GetWidget<quarn::CGuiWinder>(k_resource_ids[i]);
    _your_time = _box->GetWidget<quarn::CGuiWinder>("ID_YOUR_TIME");
    _remains_time = _box->GetWidget<quarn::CGuiWinder>("ID_REMAINS_TIME");
    for (int i = 0; i < 2; ++i)
        _time_left[i] = _box->GetWidget<quarn::CGuiProgressBar>(k_bar_ids[i]);
    _pages = _box->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    _bonus_effect = _box->GetWidget<quarn::CGuiEmitter>("ID_BONUS_RES_EFFECT");

    for (const auto& bar : _time_left) {
        if (bar)
            bar->SetMinMax(0.0f, 100.0f);
    }
    // The first bar sets the pace for both bars and for the time winders' durations. It is kept
    // because a fast finish overwrites the bars' speed.
    if (_time_left[0])
        _time_bar_speed = _time_left[0]->GetFillSpeed();
    // SpeedUp changes the winders' speed, so the layout's values are remembered for DoOpen to
    // restore.
    for (int i = 0; i < 3; ++i) {
        if (_resources[i]) {
            _res_wind_speed[i] = _resources[i]->GetWindSpeed();
            _res_wind_max_time[i] = _resources[i]->GetWindMaxTime();
        }
    }
}

CAdventureLevelCompleteDialog::~CAdventureLevelCompleteDialog() = default;

const LevelPlayStatistics& CAdventureLevelCompleteDialog::Statistics() const
{
    // Opened without statistics it shows a level of nothing.
    static const LevelPlayStatistics s_none;
    return GetStatistics() ? *GetStatistics() : s_none;
}

// Looked up at each use, since the winder belongs to the page that DoOpen selects by bonus type.
// Null when there is no such page or winder.
std::shared_ptr<quarn::CGuiWinder> CAdventureLevelCompleteDialog::AddResource() const
{
    if (!_pages || !_pages->GetCurrentPage())
        return nullptr;
    return _pages->GetCurrentPage()->GetWidget<quarn::CGuiWinder>("ID_ADD_RESOURCE");
}

// Starts from this run's time and the current user, and replaces both when the adventure's record
// has a holder.
void CAdventureLevelCompleteDialog::ShowBestTime()
{
    float time = Statistics().time;
    std::string name = data::profiles.avail() ? data::profiles->GetCurUser() : std::string();
    bool mine = true;
    if (data::hiscores.avail() && data::user.avail()) {
        const UserTime& record = data::hiscores->GetAdventureRecord(data::user->GetLevel(0, 0));
        // An empty name means no record is held: this run then stands as the best and stays hidden
        // until it has been counted up.
        if (!record.user_id.name.empty()) {
            time = record.time;
            name = record.user_id.name;
            mine = record.user_id.IsMine();
        }
    }
    const int total = RoundedSeconds(time);
    // The player's own time of this run would give away what "Your time" is
    // about to count up to.
    _best_waits = mine && total == RoundedSeconds(Statistics().time);
    RevealBestTime(!_best_waits);
    const int minutes = total / 60;
    const int seconds = total % 60;
    if (_best_time)
        _best_time->GetLabel().SetParamRef(quarn::core::param(minutes), quarn::core::param(seconds));
    if (_best_time_name)
        _best_time_name->GetLabel().SetParamRef(quarn::core::param(name));
}

void CAdventureLevelCompleteDialog::RevealBestTime(bool reveal)
{
    for (const auto& label : { _best_time, _best_time_name }) {
        if (label)
            label->InstantView(reveal);
    }
}

void CAdventureLevelCompleteDialog::DoOpen()
{
    const LevelPlayStatistics& statistics = Statistics();
    _fast_finish = false;
    ShowBestTime();
    for (int i = 0; i < 3; ++i) {
        if (!_resources[i])
            continue;
        _resources[i]->SetValue(quarn::core::param(0), false, true);
        _resources[i]->SetWindSpeed(_res_wind_speed[i]);
        _resources[i]->SetWindMaxTime(_res_wind_max_time[i]);
    }
    // The page must be selected before AddResource() is called below, as that looks only in the
    // current page. Type 1 is page 0; a type below 1 leaves the page alone.
    if (_pages && statistics.bonus_res_type >= 1)
        _pages->SelectPage(static_cast<unsigned long>(statistics.bonus_res_type - 1));

    // A level without a play time has no share left, never a division by zero.
    const float play_time = data::game::level.avail() ? data::game::level->_play_time : 0.0f;
    // The share is a percentage, matching the bars' range of 0 to 100: 30 s left of 120 s gives
    // 25.
    const float left = play_time > 0.0f ? statistics.time_left / play_time * 100.0f : 0.0f;
    const float share = std::isfinite(left) ? left : 0.0f;
    for (const auto& bar : _time_left) {
        if (!bar)
            continue;
        bar->SetValue(share, false);
        bar->SetFillSpeed(_time_bar_speed);
    }
    const bool moving = _time_bar_speed > 0.0f;
    // With a share of 25 and a bar speed of 50, the bar drains in 0.5 s. The time left and the
    // added resource get that same duration, while the time used gets the rest of a full bar, 75 /
    // 50 = 1.5 s. A speed of 0 gives durations of 0 rather than a division by zero.
    _time_bar_duration = moving ? share / _time_bar_speed : 0.0f;
    SetUpWinder(_your_time.get(), moving ? (100.0f - share) / _time_bar_speed : 0.0f, 0.0f);
    SetUpWinder(_remains_time.get(), _time_bar_duration, 0.0f);
    SetUpWinder(AddResource().get(), _time_bar_duration, 0.0f);
    if (_bonus_effect)
        _bonus_effect->Kill();
    // Dropping the old handle makes the next PlayWinding start a new sound.
    _winding_channel = quarn::channel_handle();

    _start_timer.stop();
    _close_timer.stop();
    _sound_timer.stop();
    // Step 0 has nothing to wind, so the first update of the tally passes straight on to step 1.
    _step = 0;
    _started = false;
    _ok_pressed = false;
    _finished = false;
}

// Sets the targets of one step, or of steps 1 to 4 at once for all_steps. Progress is read back
// through IsWinding with the same step numbers, so the two switches must be changed together.
void CAdventureLevelCompleteDialog::StartWinding(unsigned long step)
{
    if (step == all_steps) {
        for (unsigned long each = 1; each <= 4; ++each)
            StartWinding(each);
        return;
    }
    const LevelPlayStatistics& statistics = Statistics();
    switch (step) {
    case 1:
        // Rounded the same way as the best time, so that a record set by this run ends on the same
        // figure.
        WindTo(_your_time.get(), quarn::core::param(std::floor(statistics.time + 0.5f)));
        break;
    case 2:
        WindTo(_remains_time.get(), quarn::core::param(statistics.time_left));
        break;
    case 3:
        // The resources are counted from 1 in the statistics: winder 0 shows entry 1, winder 2
        // shows entry 3.
        for (int i = 0; i < 3; ++i)
            WindTo(_resources[i].get(), quarn::core::param(statistics.resources[i + 1]));
        break;
    case 4:
        if (quarn::engine::media.available())
            quarn::engine::media->PlaySample(_snd_flush_water);
        for (const auto& bar : _time_left) {
            if (bar)
                bar->SetValue(0.0f, true);
        }
        WindTo(AddResource().get(), quarn::core::param(statistics.bonus_res_amount));
        break;
    default:
        break;
    }
}

// Compares values with targets, so a step not yet started also reads as still; callers must know
// whether it has begun.
bool CAdventureLevelCompleteDialog::IsWinding(unsigned long step) const
{
    switch (step) {
    case 1:
        return Winds(_your_time.get());
    case 2:
        return Winds(_remains_time.get());
    case 3:
        return Winds(_resources[0].get()) || Winds(_resources[1].get()) || Winds(_resources[2].get());
    case 4:
        // Watching the first bar is enough when both exist, since they get the same share, speed
        // and target.
        return (_time_left[0] && _time_left[0]->GetValue() != _time_left[0]->GetTarget())
            || Winds(AddResource().get());
    case all_steps:
        return IsWinding(1) || IsWinding(2) || IsWinding(3) || IsWinding(4);
    default:
        return false;
    }
}

void CAdventureLevelCompleteDialog::PlayWinding()
{
    // The sound is started anew when it has ended by itself or when its period has run out;
    // otherwise the current one plays on.
    const bool stale = _winding_channel && (!_winding_channel->IsPlaying() || _sound_timer.elapsed());
    if (_winding_channel && !stale)
        return;
    if (_winding_channel)
        _winding_channel->Stop();
    _winding_channel = quarn::engine::media.available()
        ? quarn::engine::media->PlaySampleEx(_snd_winding, -200, false, -201, -202.0f, nullptr, true)
        : quarn::channel_handle();
    // This timer has two uses: it spaces the winding sound during the tally, and FinishTally
    // restarts it as the delay of the finish sound. They don't collide, because PlayWinding is no
    // longer called once _finished is set.
    _sound_timer.restart_seconds(_winding_sound_period);
}

void CAdventureLevelCompleteDialog::ReviveBonusEffect()
{
    if (_bonus_effect && !_bonus_effect->IsAlive())
        _bonus_effect->Revive(true);
}

void CAdventureLevelCompleteDialog::FinishTally()
{
    _finished = true;
    ReviveBonusEffect();
    _sound_timer.restart_seconds(_finish_delay);
    // An OK pressed during the tally closes the dialog after this delay. Without one the dialog
    // stays until OK is clicked.
    if (_ok_pressed)
        _close_timer.restart_seconds(_delay_before_close);
}

bool CAdventureLevelCompleteDialog::DoUpdateAfterWidgets(float /*dt*/)
{
    bool tally = _started;
    if (!_started && IsOpen()) {
        // The delay is counted from the first update that finds the dialog open, not from DoOpen.
        if (_start_timer.is_stopped())
            _start_timer.restart_seconds(_delay_before_start);
        if (_start_timer.elapsed()) {
            _started = true;
            _step = 0;
            tally = true;
        }
    }
    if (tally && !_finished) {
        PlayWinding();
        if (!_fast_finish) {
            // At most one step starts per update. When step 4 stands still, _step becomes 5 and
            // the tally is over.
            if (_step <= 4 && !IsWinding(_step)) {
                ++_step;
                if (_step > 4)
                    FinishTally();
                else
                    StartWinding(_step);
            }
        } else if (!IsWinding(all_steps)) {
            FinishTally();
        }
    }
    // The best time this run set shows once the time used has counted up to it.
    if (_best_waits && tally && (_finished || ((_step > 1 || _fast_finish) && !IsWinding(1)))) {
        _best_waits = false;
        RevealBestTime(true);
    }
    if (tally && _finished && _sound_timer.elapsed()) {
        if (quarn::engine::media.available())
            quarn::engine::media->PlaySample(_snd_finish);
        // Stopped so that the finish sound isn't repeated at the next update.
        _sound_timer.stop();
    }
    if (_ok_pressed && _close_timer.elapsed() && IsOpen()) {
        SetResult(2);
        _close_timer.stop();
    }
    return true;
}

// A click on whichever control speeds up a running tally. OK also asks to close: at once when the
// tally is finished, otherwise through the close timer that FinishTally starts.
void CAdventureLevelCompleteDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    if (control->GetId() == "ID_OK") {
        if (_finished) {
            SetResult(2);
        } else if (!_ok_pressed) {
            _ok_pressed = true;
            ReviveBonusEffect();
        }
    }
    // The speed is raised once per opening. An OK that follows another click is still recorded
    // above, but doesn't wind faster.
    if (_finished || _fast_finish)
        return;
    // With the default multiplier of 4, a click on OK winds 8 times as fast and a click elsewhere
    // 4 times.
    const float factor = _fast_finish_speed_multiplier * (_ok_pressed ? 2.0f : 1.0f);
    // Also skips what is left of the starting delay.
    _started = true;
    _fast_finish = true;
    // The targets come first, because SpeedUp derives the new speed from the wind in progress.
    StartWinding(all_steps);
    for (quarn::CGuiWinder* winder : { _your_time.get(), _remains_time.get(), _resources[0].get(),
             _resources[1].get(), _resources[2].get(), AddResource().get() })
        SpeedUp(winder, factor);
    // Scaled from the remembered speed, not the bar's present one, so the factor can't build up.
    for (const auto& bar : _time_left) {
        if (bar)
            bar->SetFillSpeed(factor * _time_bar_speed);
    }
}
