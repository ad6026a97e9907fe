#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// What to do with an adventure that has ended, won or lost: "ID_BACK" reports 4,
// "ID_RESTART" 5, "ID_NEWGAME" 6.
class CAdventureRestartDialog : public quarn::CGuiDialogEx {
public:
    CAdventureRestartDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureRestartDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
