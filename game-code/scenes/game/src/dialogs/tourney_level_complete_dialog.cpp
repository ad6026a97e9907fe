#include "velmora/scenes/game/dialogs/tourney_level_complete_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_buttons[] = {
    { "ID_MENU", 4 },
    { "ID_REPLAY", 5 },
};

} // namespace

CTourneyLevelCompleteDialog::CTourneyLevelCompleteDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CLevelResultDialog(node, receiver)
{
}

CTourneyLevelCompleteDialog::~CTourneyLevelCompleteDialog() = default;

void CTourneyLevelCompleteDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_buttons);
}
