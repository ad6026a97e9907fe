#include "velmora/scenes/game/dialogs/blitz_game_over_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_buttons[] = {
    { "ID_MENU", 4 },
    { "ID_PLAY", 5 },
};

} // namespace

CBlitzGameOverDialog::CBlitzGameOverDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CBlitzGameOverDialog::~CBlitzGameOverDialog() = default;

void CBlitzGameOverDialog::Tune()
{
}

void CBlitzGameOverDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_buttons);
}
