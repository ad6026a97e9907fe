#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The end of an adventure: "ID_OK" reports 2.
class CAdventureGameOverDialog : public quarn::CGuiDialogEx {
public:
    CAdventureGameOverDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureGameOverDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
