#pragma once

#include "quarn/core/delay_timer.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "velmora/board/level_time.h"

#include <cstdint>
#include <string>

// The base of the panels across the top of a level. It runs the low-time danger
// rhythm on the level clock: once the time left falls to a threshold, a pulse
// repeats, its period shortening as the time runs out; each pulse calls
// DoStartDanger and plays a warning sound after a delay. It also keeps the
// debug buttons "ID_CHEAT_1".."ID_CHEAT_9", closed unless "use_cheats" is on.
class AGameTopPanel : public quarn::CGuiDialogEx {
public:
    // Reads "Settings"/"Danger"; a missing node gives zeros and no sound.
    AGameTopPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~AGameTopPanel() override;

    // Starts a pulse for the time left (seconds): its period falls linearly from
    // the start period at the threshold to the end period at the end time.
    void StartDanger(float time_left);
    // Stops a running rhythm; nothing when the danger is off.
    void StopDanger();
    // Each frame of play: on at or below the threshold, off above it.
    void UpdateDanger(float time_left);
    bool IsDangerOn() const { return _pulse_timer.is_running(); }
    // The period of the running pulse, milliseconds.
    std::uint32_t GetDangerPeriod() const { return _pulse_timer.delay(); }

    // The debug buttons; any other control does nothing. A derived panel
    // compares its own ids first and passes the rest here.
    void OnControlClick(quarn::CGuiControl* control) override;
    // The strip uses no key of its own: a panel of labels alone must not end
    // the keys' offer before the scene, whose Escape pauses the level.
    bool ProcessKeyboard() override;

protected:
    // Called at the start of every danger pulse.
    virtual void DoStartDanger() = 0;
    // Called once when a running rhythm stops.
    virtual void DoStopDanger() = 0;

    // Sets up the debug buttons; derived panels call it first.
    void DoOpen() override;
    // The rhythm's next pulse and its sound, only while open; derived panels call it first.
    bool DoUpdate(float dt) override;

    // The blitz panel scales the danger's times.
    float _danger_time_scale = 1.0f;

private:
    float Threshold() const { return _danger_start_time * _danger_time_scale; }

    float _danger_start_time;
    float _danger_end_time;
    std::uint32_t _start_period; // ms
    std::uint32_t _end_period; // ms
    quarn::core::delay_timer<CLevelTime> _sound_timer;
    std::uint32_t _sound_delay; // ms
    std::string _danger_sound;
    quarn::core::delay_timer<CLevelTime> _pulse_timer;
};
