#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The question whether to restart a blitz run, its description by where the run
// began (level 1 or a save point): "ID_RESTART" reports 4, "ID_CONTINUE" 5.
class CBlitzRestartDialog : public quarn::CGuiDialogEx {
public:
    CBlitzRestartDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CBlitzRestartDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;
};
