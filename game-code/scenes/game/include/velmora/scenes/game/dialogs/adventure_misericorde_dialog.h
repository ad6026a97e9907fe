#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The last offer of new lives once every epoch is built: "ID_OK" reports 2,
// "ID_CANCEL" 3.
class CAdventureMisericordeDialog : public quarn::CGuiDialogEx {
public:
    CAdventureMisericordeDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureMisericordeDialog() override;

    // The accepted offer: the player's lives become "start_lives", whatever is
    // left (adding "start_lives" - 1 would leave one short from 0 lives).
    static void GrantSecondChance();

    void OnControlClick(quarn::CGuiControl* control) override;
};
