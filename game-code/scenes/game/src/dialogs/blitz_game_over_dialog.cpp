/*
 * Fills the end-of-blitz dialog from the user's data and passes clicks on as button codes. Tune
 * does the filling and is not called from here, so it has to be run whenever the shown values
 * should change.
 */
#include "velmora/scenes/game/dialogs/blitz_game_over_dialog.h"

#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/objects/label.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/button_codes.h"
#include "velmora/scenes/common/minutes_and_seconds.h"

namespace {

constexpr ButtonCode k_blitz_game_over_buttons[] = {
    { "ID_MENU", 4 },
    { "ID_PLAY", 5 },
};

} // namespace

CBlitzGameOverDialog::CBlitzGameOverDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
    , _difficulty_names(node.SelectFirstNode("Settings"))
{
}

CBlitzGameOverDialog::~CBlitzGameOverDialog() = default;

void CBlitzGameOverDialog::Tune()
{
    if (!data::user.avail())
        return;
    const int difficulty = data::user->_blz_difficulty;
    if (const auto name = FindAs<quarn::CGuiLabel>(*this, "ID_BLITZ_DIFFICULTY"))
        name->GetLabel().SetParam(_difficulty_names.Get(difficulty));
    // The difficulty indexes _blz_data, so a value outside BD_EASY to BD_HARD must not reach the
    // array; it counts as zero wins instead.
    const bool known = difficulty >= BD_EASY && difficulty <= BD_HARD;
    const std::uint32_t wins = known ? data::user->_blz_data[difficulty].n_wins : 0;
    // The level shown is the number of wins at this difficulty, so three wins show 3.
    if (const auto level = FindAs<quarn::CGuiLabel>(*this, "ID_LEVEL"))
        level->GetLabel().SetParam(static_cast<int>(wins));
    if (const auto score = FindAs<quarn::CGuiLabel>(*this, "ID_SCORE"))
        score->GetLabel().SetParam(data::user->GetResource(RT_SCORE));
    if (const auto cups = FindAs<quarn::CGuiPageControl>(*this, "ID_CUPS")) {
        // The same win count picks the cup. An empty id, whether from missing blitz data or from
        // GetCupId, selects the page "NONE".
        const std::string cup = data::game::blitz.avail() ? data::game::blitz->GetCupId(wins) : std::string();
        cups->SelectPage(cup.empty() ? std::string("NONE") : cup);
    }
}

void CBlitzGameOverDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_blitz_game_over_buttons);
}
