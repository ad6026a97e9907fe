#pragma once

#include "velmora/scenes/game/dialogs/level_result_dialog.h"

namespace quarn {
class CGuiDialog;
}

// A won extras level: its play time and the time left beside the best time of
// the matching adventure level and its holder ("None" without one). "ID_OK"
// reports 2. With an "ID_BOX" page control, the results are the widgets of the
// page it shows when the dialog is built.
class CExtrasLevelCompleteDialog : public CLevelResultDialog {
public:
    CExtrasLevelCompleteDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CExtrasLevelCompleteDialog() override;

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;

private:
    quarn::CGuiDialog* _box; // this dialog or a page of it
};
