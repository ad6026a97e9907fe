/*
 * Asks whether to restart or continue a blitz game, with a description chosen on opening by the
 * level the current difficulty starts from.
 */
#include "velmora/scenes/game/dialogs/blitz_restart_dialog.h"

#include "quarn/gui/gui_page_control.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/button_codes.h"
#include "velmora/scenes/common/minutes_and_seconds.h"

namespace {

constexpr ButtonCode k_blitz_restart_buttons[] = {
    { "ID_RESTART", 4 },
    { "ID_CONTINUE", 5 },
};

} // namespace

CBlitzRestartDialog::CBlitzRestartDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CBlitzRestartDialog::~CBlitzRestartDialog() = default;

void CBlitzRestartDialog::DoOpen()
{
    const auto description = FindAs<quarn::CGuiPageControl>(*this, "ID_DESCR");
    if (!description || !data::user.avail())
        return;
    const int difficulty = data::user->_blz_difficulty;
    // Checked before the array is read: the && below skips _blz_data when the difficulty is out of
    // range.
    const bool known = difficulty >= BD_EASY && difficulty <= BD_HARD;
    const bool from_level_one = known && data::user->_blz_data[difficulty].start_level == 1;
    // Page 1 is for a start at level 1 exactly; a later start, or an unknown difficulty, gets page
    // 0.
    description->SelectPage(from_level_one ? 1ul : 0ul);
}

void CBlitzRestartDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_blitz_restart_buttons);
}
