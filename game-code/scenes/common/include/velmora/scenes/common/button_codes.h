#pragma once

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_dialog.h"

#include <cstddef>

// A dialog's buttons and the codes their clicks store in its result.
struct ButtonCode {
    const char* id;
    int code;
};

// Stores the code of the clicked control's button, the first match in table
// order; false, the result untouched, for a control without one.
template <std::size_t N>
bool StoreButtonCode(
    quarn::CGuiDialog& dialog, const quarn::CGuiControl* control, const ButtonCode (&codes)[N])
{
    if (!control)
        return false;
    for (const ButtonCode& button : codes) {
        if (control->GetId() == button.id) {
            dialog.SetResult(button.code);
            return true;
        }
    }
    return false;
}
