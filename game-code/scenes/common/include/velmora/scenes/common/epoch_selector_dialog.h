#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/kernel/channel.h"
#include "velmora/widgets/sound_theme.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {
class AEmitter;
}

// The seven epochs of the city as a row of pictures: passed, current and locked.
// A newly reached epoch arrives with a sound and an effect once the owner raises
// _start_appear; then two fires frame it and its button comes on. Reports
// "ID_BACK" 4, "ID_PLAY" 5, "ID_MENU" 6, "ID_CONTINUE" 7; an epoch's button or
// glyph gives the visible play or continue code. While the pointer is on a
// locked epoch, the hint line says which epoch's buildings open it.
class CEpochSelectorDialog : public quarn::CGuiDialogEx {
public:
    // 0 plays the epoch in progress and 1 lets a new one arrive (from the menu, by
    // the player's progress); 2 lets one arrive after the shop completed one.
    enum TuneMode : int { tune_play = 0, tune_arrive = 1, tune_epoch_complete = 2 };

    static constexpr std::uint32_t k_epoch_rows = 7;
    // An arrival whose effect never ends (an unknown or looping emitter) is
    // ended after this many seconds.
    static constexpr float k_longest_arrival = 10.0f;

    CEpochSelectorDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CEpochSelectorDialog() override;

    void Tune(TuneMode mode);
    TuneMode GetTuneMode() const { return _tune_mode; }

    void OnControlClick(quarn::CGuiControl* control) override;

    const std::shared_ptr<quarn::AEmitter>& GetAppearEmitter() const { return _appear_emitter; }
    const std::shared_ptr<quarn::AEmitter>& GetLeftFire() const { return _left_fire; }
    const std::shared_ptr<quarn::AEmitter>& GetRightFire() const { return _right_fire; }
    const quarn::channel_handle& GetAppearChannel() const { return _appear_channel; }
    const CSoundTheme& GetSoundTheme() const { return _sound_theme; }

    // Raised by the owner when the new epoch's arrival may begin.
    bool _start_appear = false;

protected:
    void DoOpen() override;
    void DoClose() override;
    bool DoUpdate(float dt) override;
    void DoRenderAfterWidgets() override;

private:
    // The player's epoch index; k_epoch_rows and above is past every row.
    static std::uint32_t CurrentEpoch();
    // Nothing for an epoch past the last row.
    std::shared_ptr<quarn::AEmitter> CreateAtAnchor(
        const std::string& name, const quarn::core::vector2f& offset);
    void LightFires();
    void ShowPlayButtons(bool play);
    // The current epoch's button and glyph on or off.
    void ActivateEpoch(bool on);
    void EndArrival();
    // The hint line for the locked epoch under the pointer, or its own text.
    void UpdateLockReason();

    TuneMode _tune_mode = tune_play;
    CSoundTheme _sound_theme;
    std::string _appear_emitter_name;
    quarn::core::vector2f _appear_emitter_offset;
    std::string _appear_sound;
    std::string _fire_emitter_name;
    quarn::core::vector2f _left_fire_offset;
    quarn::core::vector2f _right_fire_offset;
    std::shared_ptr<quarn::AEmitter> _appear_emitter;
    bool _appear_sound_played = false;
    std::shared_ptr<quarn::AEmitter> _left_fire;
    std::shared_ptr<quarn::AEmitter> _right_fire;
    quarn::channel_handle _appear_channel;
    float _arrival_time = 0.0f; // seconds the arrival has run
    std::string _hint_alias; // the hint line's own text
    int _pointed_lock = -1; // the locked epoch whose reason shows; -1 none
};
