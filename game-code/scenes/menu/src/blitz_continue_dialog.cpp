/*
 * Answers the choice to continue, replay or go back: a click goes to the shared ReportClick with a
 * table that gives each button id its result code.
 */
#include "velmora/scenes/menu/blitz_continue_dialog.h"

#include "velmora/scenes/menu/click_codes.h"

namespace {

const ClickCode k_blitz_continue_codes[] = { { "ID_CONTINUE", 2 }, { "ID_REPLAY", 4 }, { "ID_BACK", 3 } };

} // namespace

CBlitzContinueDialog::CBlitzContinueDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CBlitzContinueDialog::~CBlitzContinueDialog() = default;

void CBlitzContinueDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_blitz_continue_codes);
}
