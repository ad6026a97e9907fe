/*
 * Reports which of three buttons, save point, replay or back, was clicked; the dialog takes no
 * action of its own beyond handing ReportClick the matching table.
 */
#include "velmora/scenes/menu/blitz_start_dialog.h"

#include "velmora/scenes/menu/click_codes.h"

namespace {

const ClickCode k_blitz_start_codes[] = { { "ID_SAVEPOINT", 4 }, { "ID_REPLAY", 5 }, { "ID_BACK", 3 } };

} // namespace

CBlitzStartDialog::CBlitzStartDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CBlitzStartDialog::~CBlitzStartDialog() = default;

void CBlitzStartDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_blitz_start_codes);
}
