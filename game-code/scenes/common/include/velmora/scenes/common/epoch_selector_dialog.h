#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The epoch selector, as its owners use it until the selector's own work: built
// closed from its node, tuned for the way it is reached, and reporting "ID_BACK"
// 4, "ID_PLAY" 5, "ID_MENU" 6, "ID_CONTINUE" 7.
class CEpochSelectorDialog : public quarn::CGuiDialogEx {
public:
    // 0 and 1 from the menu (by the player's progress), 2 when the shop has
    // completed an epoch.
    enum TuneMode : int { tune_menu_new = 0, tune_menu_continue = 1, tune_epoch_complete = 2 };

    CEpochSelectorDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CEpochSelectorDialog() override;

    void Tune(TuneMode mode);
    TuneMode GetTuneMode() const { return _tune_mode; }

    void OnControlClick(quarn::CGuiControl* control) override;

    // Raised by the owner when the selector's appearance may start.
    bool _start_appear = false;

private:
    TuneMode _tune_mode = tune_menu_new;
};
