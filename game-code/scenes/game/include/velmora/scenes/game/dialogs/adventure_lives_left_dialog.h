#pragma once

#include "velmora/scenes/game/dialogs/tap_dialog.h"

// The lives left after a lost adventure level, on page 0 for two or more and
// page 1 for fewer; a tap on the open dialog reports 2.
class CAdventureLivesLeftDialog : public CTapDialog {
public:
    CAdventureLivesLeftDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureLivesLeftDialog() override;

    // The player's lives now; called by every opening.
    void ResetLives();

protected:
    void DoOpen() override;
};
