#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The end of an adventure, on the page of the player's epoch: "ID_OK" reports 2.
class CAdventureGameOverDialog : public quarn::CGuiDialogEx {
public:
    CAdventureGameOverDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureGameOverDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;
};
