#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// Asks whether to leave the game: "ID_BACK" reports 1, "ID_OK" 2.
class CExitDialog : public quarn::CGuiDialogEx {
public:
    CExitDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CExitDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
