#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_buttons[] = {
    { "ID_OK", 2 },
};

} // namespace

CExtrasLevelCompleteDialog::CExtrasLevelCompleteDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CLevelResultDialog(node, receiver)
{
}

CExtrasLevelCompleteDialog::~CExtrasLevelCompleteDialog() = default;

void CExtrasLevelCompleteDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_buttons);
}
