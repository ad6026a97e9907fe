/*
 * Shows the page that matches the user's current epoch when it opens, and turns a click on "ID_OK"
 * into code 2.
 */
#include "velmora/scenes/game/dialogs/adventure_game_over_dialog.h"

#include "quarn/gui/gui_page_control.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_adventure_game_over_buttons[] = {
    { "ID_OK", 2 },
};

} // namespace

CAdventureGameOverDialog::CAdventureGameOverDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CAdventureGameOverDialog::~CAdventureGameOverDialog() = default;

void CAdventureGameOverDialog::DoOpen()
{
    const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_PAGES"));
    // The epoch is used directly as the 0-based page index. Without the page control or a user,
    // the page already selected stays.
    if (pages && data::user.avail())
        pages->SelectPage(static_cast<unsigned long>(data::user->_i_epoch));
}

void CAdventureGameOverDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_adventure_game_over_buttons);
}
