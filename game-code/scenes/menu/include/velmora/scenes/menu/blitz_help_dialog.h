#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The help of a blitz difficulty, shown until the player has once gone on from
// it: opens on the page of the player's difficulty ("EASY", "NORMAL", "HARD" of
// an optional "ID_HELP"); "ID_PLAY" reports 2, "ID_BACK" 3.
class CBlitzHelpDialog : public quarn::CGuiDialogEx {
public:
    CBlitzHelpDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CBlitzHelpDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;
};
