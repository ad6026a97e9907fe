/*
 * Shows the blitz help and opens it at the page for the player's current difficulty. DoOpen turns
 * the user's _blz_difficulty into a page name through PageOf and selects that page in the ID_HELP
 * page control; clicks are reported as codes from the table below.
 */
#include "velmora/scenes/menu/blitz_help_dialog.h"

#include "quarn/gui/gui_page_control.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/menu/click_codes.h"

#include <memory>

namespace {

const ClickCode k_blitz_help_codes[] = { { "ID_PLAY", 2 }, { "ID_BACK", 3 } };

const char* PageOf(int difficulty)
{
    switch (difficulty) {
    case BD_EASY:
        return "EASY";
    case BD_NORMAL:
        return "NORMAL";
    case BD_HARD:
        return "HARD";
    default:
        return nullptr;
    }
}

} // namespace

CBlitzHelpDialog::CBlitzHelpDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CBlitzHelpDialog::~CBlitzHelpDialog() = default;

void CBlitzHelpDialog::DoOpen()
{
    const auto help = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_HELP"));
    // No user, or a difficulty outside the three cases, gives null here, and the page control then
    // keeps the page it had.
    const char* page = data::user.avail() ? PageOf(data::user->_blz_difficulty) : nullptr;
    if (help && page)
        help->SelectPage(page);
}

void CBlitzHelpDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_blitz_help_codes);
}
