/*
 * Sets up a dialog that starts closed and answers clicks by giving StoreButtonCode a table whose
 * one entry pairs ID_OK with 2.
 */
#include "velmora/scenes/shop/dialogs/epoch_complete_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_epoch_complete_buttons[] = {
    { "ID_OK", 2 },
};

} // namespace

CEpochCompleteDialog::CEpochCompleteDialog(const quarn::CXmlNode& node)
    : CGuiDialogEx(node, nullptr, quarn::view_closed)
{
}

CEpochCompleteDialog::~CEpochCompleteDialog() = default;

void CEpochCompleteDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_epoch_complete_buttons);
}
