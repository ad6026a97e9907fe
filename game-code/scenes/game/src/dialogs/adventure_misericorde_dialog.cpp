#include "velmora/scenes/game/dialogs/adventure_misericorde_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_buttons[] = {
    { "ID_OK", 2 },
    { "ID_CANCEL", 3 },
};

} // namespace

CAdventureMisericordeDialog::CAdventureMisericordeDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CAdventureMisericordeDialog::~CAdventureMisericordeDialog() = default;

void CAdventureMisericordeDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_buttons);
}
