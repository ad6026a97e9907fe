#pragma once

#include "quarn/gui/gui_dialog_ex.h"

#include <string>

// The main menu's social buttons: each opens the game's page in the in-app web
// view. Reports no code.
class CSocialPanel : public quarn::CGuiDialogEx {
public:
    CSocialPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CSocialPanel() override;

    void OnControlClick(quarn::CGuiControl* control) override;

private:
    std::string _facebook_url;
    std::string _twitter_url;
};
