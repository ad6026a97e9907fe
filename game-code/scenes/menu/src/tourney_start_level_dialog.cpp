/*
 * Lets the player pick at most one of seven bonuses and reports clicks on "ID_OK" and "ID_BACK".
 * TuneBonuses enables the buttons from the user's data and clears the choice, then OnControlClick
 * keeps _selected_bonus in step with the pressed button. GetSelectedBonus turns that index into a
 * resource type, so the index is a row of k_bonus_items, with -1 for no choice.
 */
#include "velmora/scenes/menu/tourney_start_level_dialog.h"

#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_control.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/menu/click_codes.h"

#include <cstddef>
#include <memory>

namespace {

struct BonusItem {
    const char* id;
    ResourceType type;
};

// The time bonus (13) and the last chance (18) are not offered.
const BonusItem k_bonus_items[] = { { "ID_HAMMER", 10 }, { "ID_BOMB", 11 }, { "ID_FIREBALL", 12 },
    { "ID_LIGHTNING", 14 }, { "ID_SUPERBOMB", 15 }, { "ID_MIXER", 16 }, { "ID_STAR", 17 } };

const ClickCode k_tourney_start_level_codes[] = { { "ID_OK", 2 }, { "ID_BACK", 4 } };

} // namespace

CTourneyStartLevelDialog::CTourneyStartLevelDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CTourneyStartLevelDialog::~CTourneyStartLevelDialog() = default;

bool CTourneyStartLevelDialog::TuneBonuses()
{
    bool any = false;
    for (const BonusItem& item : k_bonus_items) {
        const auto button = std::dynamic_pointer_cast<quarn::CGuiButton>(FindWidget(item.id));
        if (!button)
            continue;
        // Without user data each bonus found counts as unavailable, so its button is disabled.
        const bool had = data::user.avail() && data::user->WasResourceAvailable(item.type, k_none);
        button->Enable(had);
        // Nothing stays chosen from an earlier visit.
        button->Press(false, true);
        any = any || had;
    }
    _selected_bonus = -1;
    return any;
}

void CTourneyStartLevelDialog::DoOpen()
{
    _selected_bonus = -1;
}

ResourceType CTourneyStartLevelDialog::GetSelectedBonus() const
{
    // The sign is tested before the table is read: -1 gives RT_NONE, while 3 gives the type 14 of
    // "ID_LIGHTNING".
    return _selected_bonus < 0 ? RT_NONE : k_bonus_items[_selected_bonus].type;
}

void CTourneyStartLevelDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_tourney_start_level_codes);
    if (!control)
        return;
    bool is_bonus = false;
    for (const BonusItem& item : k_bonus_items)
        is_bonus = is_bonus || control->GetId() == item.id;
    // Other controls must leave the choice alone, or a click on "ID_OK" would empty it.
    if (!is_bonus)
        return;
    // A group of radio buttons that can also be emptied.
    _selected_bonus = -1;
    for (std::size_t i = 0; i < std::size(k_bonus_items); ++i) {
        const auto button = std::dynamic_pointer_cast<quarn::CGuiButton>(FindWidget(k_bonus_items[i].id));
        if (!button)
            continue;
        // The index is set only if the clicked button is now pressed: "ID_BOMB" pressed gives 1,
        // found released it leaves -1.
        if (button.get() == control && button->GetBtnState() == quarn::button_pressed)
            _selected_bonus = static_cast<int>(i);
        else if (button.get() != control)
            button->Press(false, true);
    }
}
