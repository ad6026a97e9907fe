/*
 * Shows the player's remaining lives, refreshed by ResetLives when DoOpen runs. The count selects
 * one of two pages, and the number is then written into that page's own label.
 */
#include "velmora/scenes/game/dialogs/adventure_lives_left_dialog.h"

#include "quarn/core/param.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

CAdventureLivesLeftDialog::CAdventureLivesLeftDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CTapDialog(node, receiver)
{
}

CAdventureLivesLeftDialog::~CAdventureLivesLeftDialog() = default;

void CAdventureLivesLeftDialog::DoOpen()
{
    ResetLives();
}

void CAdventureLivesLeftDialog::ResetLives()
{
    const int lives = data::user.avail() ? data::user->GetResource(RT_LIVES) : 0;
    const auto pages = GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    if (!pages)
        return;
    // Zero or one life selects page 1, two or more page 0; without user data the count is 0, hence
    // page 1. The page must be selected first, because the label is looked up inside the current
    // page.
    pages->SelectPage(lives < 2 ? 1ul : 0ul);
    if (!pages->GetCurrentPage())
        return;
    if (const auto label
        = std::dynamic_pointer_cast<quarn::CGuiLabel>(pages->GetCurrentPage()->FindWidget("ID_LIVES_LEFT")))
        label->GetLabel().SetParamRef(quarn::core::param(lives));
}
