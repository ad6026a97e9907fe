#pragma once

#include "quarn/gui/gui_dialog_ex.h"

#include <string>

// A blitz cup won: "ID_OK" reports 2. The cup's picture comes with the dialog's
// own work.
class CBlitzCupGainDialog : public quarn::CGuiDialogEx {
public:
    CBlitzCupGainDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CBlitzCupGainDialog() override;

    using CGuiDialogEx::Open;
    // Opens for the cup of the id.
    void Open(const std::string& cup);
    const std::string& GetCup() const { return _cup; }

    void OnControlClick(quarn::CGuiControl* control) override;

private:
    std::string _cup;
};
