#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/delay_timer.h"
#include "quarn/kernel/channel.h"
#include "velmora/scenes/game/dialogs/level_result_dialog.h"

#include <limits>
#include <memory>
#include <string>

namespace quarn {
class AWidgetContainer;
class CGuiEmitter;
class CGuiLabel;
class CGuiPageControl;
class CGuiProgressBar;
class CGuiWinder;
} // namespace quarn

// The adventure's won level: the best time and its holder, then a tally in four
// steps (the time used, the time left, the resources won, the left-over time
// draining into the level bonus). A best time this very run set shows once the
// time used has counted up to it. A click speeds the tally up; "ID_OK" after it,
// or by itself after "delay_before_close" when pressed during it, reports 2. It
// shows what the player's level completion has already granted.
class CAdventureLevelCompleteDialog : public CLevelResultDialog {
public:
    static constexpr unsigned long all_steps = std::numeric_limits<unsigned long>::max();

    CAdventureLevelCompleteDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureLevelCompleteDialog() override;

    // One step 1..4 of the tally, or all_steps for the four.
    void StartWinding(unsigned long step);
    bool IsWinding(unsigned long step) const;

    unsigned long GetStep() const { return _step; }
    bool IsStarted() const { return _started; }
    bool IsFinished() const { return _finished; }
    bool IsFastFinish() const { return _fast_finish; }
    float GetTimeBarDuration() const { return _time_bar_duration; }
    // The best time is this run's own and waits for the time used to count up.
    bool IsBestTimeWaiting() const { return _best_waits; }

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;
    bool DoUpdateAfterWidgets(float dt) override;

private:
    using timer = quarn::core::delay_timer<quarn::app_time>;

    const LevelPlayStatistics& Statistics() const;
    std::shared_ptr<quarn::CGuiWinder> AddResource() const;
    void ShowBestTime();
    void RevealBestTime(bool reveal);
    void PlayWinding();
    void FinishTally();
    void ReviveBonusEffect();

    float _delay_before_start = 0.5f;
    bool _started = false;
    bool _fast_finish = false;
    bool _ok_pressed = false;
    bool _finished = false;
    bool _best_waits = false;
    float _time_bar_speed = 0.0f;
    float _res_wind_speed[3] = {};
    float _res_wind_max_time[3] = {};
    float _time_bar_duration = 0.0f;
    float _fast_finish_speed_multiplier = 4.0f;
    quarn::AWidgetContainer* _box = nullptr; // this dialog or a page of "ID_BOX"
    timer _start_timer;
    timer _close_timer;
    unsigned long _step = 0;
    std::string _snd_winding;
    std::string _snd_flush_water;
    std::string _snd_finish;
    float _finish_delay = 0.0f;
    float _winding_sound_period = 0.0f;
    float _delay_before_close = 0.0f;
    quarn::channel_handle _winding_channel;
    timer _sound_timer;

    // Looked up once; a missing one is logged and its part of the tally skipped.
    std::shared_ptr<quarn::CGuiLabel> _best_time;
    std::shared_ptr<quarn::CGuiLabel> _best_time_name;
    std::shared_ptr<quarn::CGuiWinder> _resources[3];
    std::shared_ptr<quarn::CGuiWinder> _your_time;
    std::shared_ptr<quarn::CGuiWinder> _remains_time;
    std::shared_ptr<quarn::CGuiProgressBar> _time_left[2];
    std::shared_ptr<quarn::CGuiPageControl> _pages;
    std::shared_ptr<quarn::CGuiEmitter> _bonus_effect;
};
