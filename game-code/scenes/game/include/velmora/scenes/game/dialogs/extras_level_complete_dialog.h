#pragma once

#include "velmora/scenes/game/dialogs/level_result_dialog.h"

// A won extras level: "ID_OK" reports 2. The level's results come with the
// dialog's own work.
class CExtrasLevelCompleteDialog : public CLevelResultDialog {
public:
    CExtrasLevelCompleteDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CExtrasLevelCompleteDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
