#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// A lost tourney level: "ID_MENU" reports 4, "ID_PLAY" 5.
class CTourneyLevelFailDialog : public quarn::CGuiDialogEx {
public:
    CTourneyLevelFailDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CTourneyLevelFailDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
