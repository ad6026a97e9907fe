/*
 * Shows a notice with a single back button, reported as 1; CMenuScene creates it together with the
 * other extras dialogs.
 */
#include "velmora/scenes/menu/extras_play_denied_dialog.h"

#include "velmora/scenes/menu/click_codes.h"

namespace {

const ClickCode k_extras_play_denied_codes[] = { { "ID_BACK", 1 } };

} // namespace

CExtrasPlayDeniedDialog::CExtrasPlayDeniedDialog(const quarn::CXmlNode& node)
    : CGuiDialogEx(node, nullptr, quarn::view_closed)
{
}

CExtrasPlayDeniedDialog::~CExtrasPlayDeniedDialog() = default;

void CExtrasPlayDeniedDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_extras_play_denied_codes);
}
