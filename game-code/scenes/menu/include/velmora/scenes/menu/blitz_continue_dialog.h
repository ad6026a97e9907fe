#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// Continues the saved blitz game ("ID_CONTINUE", 2) or starts anew ("ID_REPLAY",
// 4); "ID_BACK" reports 3.
class CBlitzContinueDialog : public quarn::CGuiDialogEx {
public:
    CBlitzContinueDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CBlitzContinueDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
