#pragma once

#include "quarn/gui/gui_dialog_ex.h"
#include "velmora/model/user/game_types.h"

// The pause over a level or the shop: music and sound volume sliders and the
// buttons of the game mode. Codes: "ID_MENU" 4, "ID_TOURNEY" 5, "ID_BLITZ" 6,
// "ID_HELP" 7, "ID_RESTART" 8, "ID_BACK" and Escape 9. It never closes itself.
class CPauseDialog : public quarn::CGuiDialogEx {
public:
    CPauseDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CPauseDialog() override;

    // Shows the buttons of the mode and hides the others, at once; another mode
    // leaves them as they are.
    void TuneFor(GameMode mode);

    void OnControlClick(quarn::CGuiControl* control) override;
    void OnTrackBarChange(quarn::CGuiTrackBar* track_bar) override;

protected:
    // The sliders show the audio system's volumes.
    void DoOpen() override;
    // Leaving, it holds no input: what shows again under it takes the player's.
    bool DoClosing() override;
    void DoUseKeys() override;

private:
    bool _modal_as_built = false;
};
