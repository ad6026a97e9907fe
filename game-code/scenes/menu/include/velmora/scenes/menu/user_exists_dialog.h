#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// Tells the player that the name typed belongs to a player already: "ID_OK" reports 2.
class CUserExistsDialog : public quarn::CGuiDialogEx {
public:
    CUserExistsDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CUserExistsDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
