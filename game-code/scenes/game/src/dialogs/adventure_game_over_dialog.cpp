#include "velmora/scenes/game/dialogs/adventure_game_over_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_buttons[] = {
    { "ID_OK", 2 },
};

} // namespace

CAdventureGameOverDialog::CAdventureGameOverDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CAdventureGameOverDialog::~CAdventureGameOverDialog() = default;

void CAdventureGameOverDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_buttons);
}
