/*
 * Offers the second chance in the adventure: GrantSecondChance sets the lives back to the starting
 * number, while clicks go to StoreButtonCode with this dialog's table of codes.
 */
#include "velmora/scenes/game/dialogs/adventure_misericorde_dialog.h"

#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_adventure_misericorde_buttons[] = {
    { "ID_OK", 2 },
    { "ID_CANCEL", 3 },
};

} // namespace

CAdventureMisericordeDialog::CAdventureMisericordeDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CAdventureMisericordeDialog::~CAdventureMisericordeDialog() = default;

void CAdventureMisericordeDialog::GrantSecondChance()
{
    if (!data::user.avail())
        return;
    // Without the common game data the starting number falls back to 3.
    const int start_lives = data::game::common.avail() ? data::game::common->_start_lives : 3;
    // The difference makes the result exact instead of adding a full set: with 3 starting lives
    // and 1 left the change is 2, with 5 left it is -2.
    const int lives = data::user->GetResource(RT_LIVES);
    // Through the player's own change, so the lives' panel hears of it.
    if (start_lives != lives)
        data::user->IncreaseResource(RT_LIVES, start_lives - lives);
}

void CAdventureMisericordeDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_adventure_misericorde_buttons);
}
