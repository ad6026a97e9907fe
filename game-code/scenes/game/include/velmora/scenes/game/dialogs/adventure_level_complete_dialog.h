#pragma once

#include "velmora/scenes/game/dialogs/level_result_dialog.h"

// The adventure's won level. For now it reports 2 on "ID_OK"; the tally of the
// level comes with the dialog's own work.
class CAdventureLevelCompleteDialog : public CLevelResultDialog {
public:
    CAdventureLevelCompleteDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureLevelCompleteDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
