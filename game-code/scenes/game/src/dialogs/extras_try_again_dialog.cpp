#include "velmora/scenes/game/dialogs/extras_try_again_dialog.h"

CExtrasTryAgainDialog::CExtrasTryAgainDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CExtrasTryAgainDialog::~CExtrasTryAgainDialog() = default;

void CExtrasTryAgainDialog::DoReleaseMainButton()
{
    // Not while it opens or closes.
    if (IsOpen())
        SetResult(2);
}
