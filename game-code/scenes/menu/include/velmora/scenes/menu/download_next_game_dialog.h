#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// Offers the next part of the game once the adventure is completed: "ID_BACK"
// reports 1, "ID_DOWNLOAD" 4. The menu keeps the shown flag so the question
// comes once per completed adventure.
class CDownloadNextGameDialog : public quarn::CGuiDialogEx {
public:
    CDownloadNextGameDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CDownloadNextGameDialog() override;

    bool WasShown() const { return _shown; }
    void SetShown(bool shown) { _shown = shown; }

    void OnControlClick(quarn::CGuiControl* control) override;

private:
    bool _shown = false;
};
