#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// A lost extras level: a tap on the open dialog reports 2.
class CExtrasTryAgainDialog : public quarn::CGuiDialogEx {
public:
    CExtrasTryAgainDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CExtrasTryAgainDialog() override;

protected:
    void DoReleaseMainButton() override;
};
