/*
 * Announces the completed extras game; its one button, "ID_OK", is paired with code 2, which
 * StoreButtonCode receives together with the clicked control.
 */
#include "velmora/scenes/game/dialogs/extras_game_complete_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_extras_game_complete_buttons[] = {
    { "ID_OK", 2 },
};

} // namespace

CExtrasGameCompleteDialog::CExtrasGameCompleteDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CExtrasGameCompleteDialog::~CExtrasGameCompleteDialog() = default;

void CExtrasGameCompleteDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_extras_game_complete_buttons);
}
