#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/delay_timer.h"
#include "velmora/scenes/game/dialogs/level_result_dialog.h"

#include <string>

// A won tourney level: the run's time and place in the level's chart, the
// player's best and its place, the record (this run's, or another's with its
// holder) and the medal, which appears a moment after the dialog has opened,
// with particles and a sound. "ID_MENU" reports 4, "ID_REPLAY" 5.
class CTourneyLevelCompleteDialog : public CLevelResultDialog {
public:
    CTourneyLevelCompleteDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CTourneyLevelCompleteDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;

    bool IsMedalStarted() const { return _medal_started; }

protected:
    void DoOpen() override;
    bool DoUpdate(float dt) override;

private:
    bool _medal_started = false;
    quarn::core::delay_timer<quarn::app_time> _medal_timer;
    float _medal_delay;
    std::string _medal_sound;
};
