/*
 * Sets up a dialog that starts closed and passes each click to StoreButtonCode, with a table whose
 * one entry pairs ID_OK with 2.
 */
#include "velmora/scenes/shop/dialogs/shop_complete_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_shop_complete_buttons[] = {
    { "ID_OK", 2 },
};

} // namespace

CShopCompleteDialog::CShopCompleteDialog(const quarn::CXmlNode& node)
    : CGuiDialogEx(node, nullptr, quarn::view_closed)
{
}

CShopCompleteDialog::~CShopCompleteDialog() = default;

void CShopCompleteDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_shop_complete_buttons);
}
