#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The last extras level won: "ID_OK" reports 2.
class CExtrasGameCompleteDialog : public quarn::CGuiDialogEx {
public:
    CExtrasGameCompleteDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CExtrasGameCompleteDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
