#pragma once

#include "velmora/scenes/game/dialogs/level_result_dialog.h"

// A won tourney level: "ID_MENU" reports 4, "ID_REPLAY" 5. The medal and times
// come with the dialog's own work.
class CTourneyLevelCompleteDialog : public CLevelResultDialog {
public:
    CTourneyLevelCompleteDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CTourneyLevelCompleteDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
