#pragma once

#include "quarn/gui/gui_dialog_ex.h"
#include "velmora/scenes/common/blitz_difficulty_names.h"

// The end of a blitz run: the difficulty, the levels won, the score and the cup
// reached. "ID_MENU" reports 4, "ID_PLAY" 5.
class CBlitzGameOverDialog : public quarn::CGuiDialogEx {
public:
    CBlitzGameOverDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CBlitzGameOverDialog() override;

    // Fills the dialog from the player's run; before the run is finished, which
    // clears its wins.
    void Tune();

    void OnControlClick(quarn::CGuiControl* control) override;

private:
    CBlitzDifficultyNames _difficulty_names;
};
