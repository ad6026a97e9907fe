/*
 * Adds nothing to CTapDialog: a tap anywhere sets the result to 2.
 */
#include "velmora/scenes/game/dialogs/extras_try_again_dialog.h"

CExtrasTryAgainDialog::CExtrasTryAgainDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CTapDialog(node, receiver)
{
}

CExtrasTryAgainDialog::~CExtrasTryAgainDialog() = default;
