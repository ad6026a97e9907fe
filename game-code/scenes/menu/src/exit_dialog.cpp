/*
 * Asks whether to leave the game and reports 1 or 2; CMenuScene::ProcessStateResult crosses back
 * to the menu on 1 and towards quitting on 2.
 */
#include "velmora/scenes/menu/exit_dialog.h"

#include "velmora/scenes/menu/click_codes.h"

namespace {

const ClickCode k_exit_codes[] = { { "ID_BACK", 1 }, { "ID_OK", 2 } };

} // namespace

CExitDialog::CExitDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CExitDialog::~CExitDialog() = default;

void CExitDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_exit_codes);
}
