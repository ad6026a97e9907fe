#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The last construction of an epoch is bought: "ID_OK" reports 2.
class CEpochCompleteDialog : public quarn::CGuiDialogEx {
public:
    explicit CEpochCompleteDialog(const quarn::CXmlNode& node);
    ~CEpochCompleteDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
