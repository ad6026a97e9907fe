#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_buttons[] = {
    { "ID_OK", 2 },
};

} // namespace

CAdventureLevelCompleteDialog::CAdventureLevelCompleteDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CLevelResultDialog(node, receiver)
{
}

CAdventureLevelCompleteDialog::~CAdventureLevelCompleteDialog() = default;

void CAdventureLevelCompleteDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_buttons);
}
