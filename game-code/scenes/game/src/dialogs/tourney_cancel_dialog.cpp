/*
 * Asks the player to confirm leaving the tourney; yes is paired with code 2 and no with code 3,
 * and clicks are handed to StoreButtonCode.
 */
#include "velmora/scenes/game/dialogs/tourney_cancel_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_tourney_cancel_buttons[] = {
    { "ID_YES", 2 },
    { "ID_NO", 3 },
};

} // namespace

CTourneyCancelDialog::CTourneyCancelDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CTourneyCancelDialog::~CTourneyCancelDialog() = default;

void CTourneyCancelDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_tourney_cancel_buttons);
}
