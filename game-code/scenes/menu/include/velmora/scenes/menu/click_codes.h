#pragma once

#include "quarn/gui/gui_control.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One row of a dialog's table from a control's id to the code it reports.
struct ClickCode {
    const char* id;
    std::int32_t code;
};

// The code of the clicked control in the table; 0 for a control it does not name.
template <std::size_t N>
std::int32_t CodeOfClick(const quarn::CGuiControl* control, const ClickCode (&codes)[N])
{
    if (!control)
        return 0;
    for (const ClickCode& row : codes)
        if (control->GetId() == row.id)
            return row.code;
    return 0;
}

// Stores the clicked control's code as the owner's result; other controls leave
// the result as it was.
template <class Dialog, std::size_t N>
void ReportClick(Dialog& dialog, const quarn::CGuiControl* control, const ClickCode (&codes)[N])
{
    if (const std::int32_t code = CodeOfClick(control, codes))
        dialog.SetResult(code);
}
