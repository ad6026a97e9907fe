#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// Every epoch is built: "ID_OK" reports 2.
class CShopCompleteDialog : public quarn::CGuiDialogEx {
public:
    explicit CShopCompleteDialog(const quarn::CXmlNode& node);
    ~CShopCompleteDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
