#include "velmora/scenes/game/dialogs/blitz_restart_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_buttons[] = {
    { "ID_RESTART", 4 },
    { "ID_CONTINUE", 5 },
};

} // namespace

CBlitzRestartDialog::CBlitzRestartDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CBlitzRestartDialog::~CBlitzRestartDialog() = default;

void CBlitzRestartDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_buttons);
}
