#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The adventure's last level is played with epochs left unbuilt: it shows the
// page of the epoch being built; "ID_OK" reports 2.
class CGameFailDialog : public quarn::CGuiDialogEx {
public:
    CGameFailDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CGameFailDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;
};
