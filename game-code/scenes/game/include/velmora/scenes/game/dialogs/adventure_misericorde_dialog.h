#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The last offer of new lives: "ID_OK" reports 2, "ID_CANCEL" 3.
class CAdventureMisericordeDialog : public quarn::CGuiDialogEx {
public:
    CAdventureMisericordeDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureMisericordeDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
