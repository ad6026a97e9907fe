/*
 * Sets up a dialog that starts closed and answers clicks by giving StoreButtonCode a table that
 * pairs ID_YES with 2 and ID_NO with 3.
 */
#include "velmora/scenes/shop/dialogs/build_warning_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_build_warning_buttons[] = {
    { "ID_YES", 2 },
    { "ID_NO", 3 },
};

} // namespace

CBuildWarningDialog::CBuildWarningDialog(const quarn::CXmlNode& node)
    : CGuiDialogEx(node, nullptr, quarn::view_closed)
{
}

CBuildWarningDialog::~CBuildWarningDialog() = default;

void CBuildWarningDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_build_warning_buttons);
}
