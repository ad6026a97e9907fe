#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// A paged hint of the rules (info, city and game-mode hints share the class).
// "ID_OK" reports 2, "ID_FACEBOOK" 4 (post the hint's trophy); it never closes
// itself.
class CInfoHintDialog : public quarn::CGuiDialogEx {
public:
    CInfoHintDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CInfoHintDialog() override;

    // Selects the page of "ID_HINTS" (out of range: the page stays) and turns
    // the social part ("ID_FACEBOOK_PAGES", in that page or else in the dialog)
    // to its "post_trophy" page.
    void SetPage(int page);

    void OnControlClick(quarn::CGuiControl* control) override;
};
