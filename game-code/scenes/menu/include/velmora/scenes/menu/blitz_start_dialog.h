#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// Starts a blitz run anew: from the save point reached ("ID_SAVEPOINT", 4) or
// from level 1 ("ID_REPLAY", 5); "ID_BACK" reports 3.
class CBlitzStartDialog : public quarn::CGuiDialogEx {
public:
    CBlitzStartDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CBlitzStartDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
