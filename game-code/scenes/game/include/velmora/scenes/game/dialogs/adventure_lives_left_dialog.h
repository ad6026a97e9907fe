#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The lives left after a lost adventure level: a tap on the open dialog reports 2.
class CAdventureLivesLeftDialog : public quarn::CGuiDialogEx {
public:
    CAdventureLivesLeftDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureLivesLeftDialog() override;

protected:
    void DoReleaseMainButton() override;
};
