#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The end of a blitz run: "ID_MENU" reports 4, "ID_PLAY" 5. Its content comes with
// the dialog's own work.
class CBlitzGameOverDialog : public quarn::CGuiDialogEx {
public:
    CBlitzGameOverDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CBlitzGameOverDialog() override;

    // Fills the dialog from the player's blitz run before it opens; nothing yet.
    void Tune();

    void OnControlClick(quarn::CGuiControl* control) override;
};
