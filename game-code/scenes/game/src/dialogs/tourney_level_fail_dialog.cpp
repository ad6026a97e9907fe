/*
 * Reports a failed tourney level; the menu button is paired with code 4 and the play button with
 * code 5, and StoreButtonCode gets the table on each click.
 */
#include "velmora/scenes/game/dialogs/tourney_level_fail_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_tourney_level_fail_buttons[] = {
    { "ID_MENU", 4 },
    { "ID_PLAY", 5 },
};

} // namespace

CTourneyLevelFailDialog::CTourneyLevelFailDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CTourneyLevelFailDialog::~CTourneyLevelFailDialog() = default;

void CTourneyLevelFailDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_tourney_level_fail_buttons);
}
