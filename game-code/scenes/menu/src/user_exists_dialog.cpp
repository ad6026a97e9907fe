/*
 * Backs a dialog whose click handler hands the control to ReportClick with a table of one row,
 * pairing "ID_OK" with the code 2.
 */
#include "velmora/scenes/menu/user_exists_dialog.h"

#include "velmora/scenes/menu/click_codes.h"

namespace {

const ClickCode k_user_exists_codes[] = { { "ID_OK", 2 } };

} // namespace

CUserExistsDialog::CUserExistsDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CUserExistsDialog::~CUserExistsDialog() = default;

void CUserExistsDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_user_exists_codes);
}
