#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The paged help: "ID_PAGES" (optional) turned by "ID_PREV_PAGE" and
// "ID_NEXT_PAGE", each enabled only while there is a page on its side; every
// opening starts on the first page. "ID_BACK" reports 4.
class CHelpDialog : public quarn::CGuiDialogEx {
public:
    CHelpDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CHelpDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;

private:
    void UpdatePageButtons();
};
