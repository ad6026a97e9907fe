/*
 * Hands each click, with a table pairing the three button ids with result codes, to the shared
 * ReportClick; the dialog adds no logic of its own.
 */
#include "velmora/scenes/menu/adventure_restart_dialog.h"

#include "velmora/scenes/menu/click_codes.h"

namespace {

const ClickCode k_adventure_restart_codes[] = { { "ID_BACK", 4 }, { "ID_RESTART", 5 }, { "ID_NEWGAME", 6 } };

} // namespace

CAdventureRestartDialog::CAdventureRestartDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CAdventureRestartDialog::~CAdventureRestartDialog() = default;

void CAdventureRestartDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_adventure_restart_codes);
}
