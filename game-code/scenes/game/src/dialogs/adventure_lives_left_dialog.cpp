#include "velmora/scenes/game/dialogs/adventure_lives_left_dialog.h"

CAdventureLivesLeftDialog::CAdventureLivesLeftDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CAdventureLivesLeftDialog::~CAdventureLivesLeftDialog() = default;

void CAdventureLivesLeftDialog::DoReleaseMainButton()
{
    // Not while it opens or closes.
    if (IsOpen())
        SetResult(2);
}
