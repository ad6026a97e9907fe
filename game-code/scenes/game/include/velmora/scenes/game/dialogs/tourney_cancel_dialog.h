#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The question whether to give up the tourney: "ID_YES" reports 2, "ID_NO" 3.
class CTourneyCancelDialog : public quarn::CGuiDialogEx {
public:
    CTourneyCancelDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CTourneyCancelDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
