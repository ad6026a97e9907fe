#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// Tells the player the extras levels open once the adventure is completed:
// "ID_BACK" reports 1.
class CExtrasPlayDeniedDialog : public quarn::CGuiDialogEx {
public:
    explicit CExtrasPlayDeniedDialog(const quarn::CXmlNode& node);
    ~CExtrasPlayDeniedDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
