/*
 * A dialog that adds click handling and no fields of its own, leaving opening and closing to its
 * base.
 */
#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The folded banner: "ID_SHOW" (2) unfolds it.
class CCrossPromoPanel : public quarn::CGuiDialogEx {
public:
    CCrossPromoPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CCrossPromoPanel() override;

    void OnControlClick(quarn::CGuiControl* control) override;
};
