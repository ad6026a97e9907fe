#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The next level asked for while a construction is affordable: "ID_YES" (back to the shop) reports 2, "ID_NO"
// (on to the game-fail dialog) 3.
class CBuildWarningDialog : public quarn::CGuiDialogEx {
public:
    explicit CBuildWarningDialog(const quarn::CXmlNode& node);
    ~CBuildWarningDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
