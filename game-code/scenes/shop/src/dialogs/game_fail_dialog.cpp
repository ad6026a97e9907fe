/*
 * Shows a dialog whose page follows the user's epoch, and passes clicks to StoreButtonCode with a
 * table that pairs ID_OK with 2.
 */
#include "velmora/scenes/shop/dialogs/game_fail_dialog.h"

#include "quarn/gui/gui_page_control.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_game_fail_buttons[] = {
    { "ID_OK", 2 },
};

} // namespace

CGameFailDialog::CGameFailDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CGameFailDialog::~CGameFailDialog() = default;

void CGameFailDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_game_fail_buttons);
}

void CGameFailDialog::DoOpen()
{
    CGuiDialogEx::DoOpen();
    const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_PAGES"));
    // The epoch is read anew at each opening, so the page matches the user's current one; without
    // user data no page is selected here.
    if (pages && data::user.avail())
        pages->SelectPage(static_cast<unsigned long>(data::user->_i_epoch));
}
