#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The game centre's buttons: each brings the platform up to date with the
// player's trophies and adventure score, then shows its achievements or its
// leaderboard. Reports no code.
class CGameCenterPanel : public quarn::CGuiDialogEx {
public:
    CGameCenterPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CGameCenterPanel() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
