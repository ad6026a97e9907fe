#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The lives left after a lost adventure level, on page 0 for two or more and
// page 1 for fewer; a tap on the open dialog reports 2.
class CAdventureLivesLeftDialog : public quarn::CGuiDialogEx {
public:
    CAdventureLivesLeftDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureLivesLeftDialog() override;

    // The player's lives now; called by every opening.
    void ResetLives();

protected:
    void DoOpen() override;
    void DoReleaseMainButton() override;
};
