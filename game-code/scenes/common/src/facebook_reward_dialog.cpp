/*
 * Presents one reward as an amount with an icon, and closes with result 2 when OK is clicked. Tune
 * chooses a page by the kind of reward and then looks up the amount and icon widgets inside that
 * page, so the page must be selected first. A missing page or widget skips what depends on it.
 */
#include "velmora/scenes/common/facebook_reward_dialog.h"

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"

#include <memory>

CFacebookRewardDialog::CFacebookRewardDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CFacebookRewardDialog::~CFacebookRewardDialog() = default;

void CFacebookRewardDialog::Tune(ResourceType type, int amount)
{
    const bool bonus = type >= RT_BONUS_FIRST && type <= RT_LAST_CHANCE;
    const char* kind = bonus ? "bonus" : type == RT_SCORE ? "score" : "resource";
    const auto pages = GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    if (!pages)
        return;
    pages->SelectPage(kind);
    const std::shared_ptr<quarn::CGuiDialog>& page = pages->GetCurrentPage();
    if (!page)
        return;
    if (const auto value = std::dynamic_pointer_cast<quarn::CGuiLabel>(page->FindWidget("ID_VALUE")))
        value->GetLabel().SetParamRef(quarn::core::param(amount));
    if (type == RT_SCORE)
        return;
    // An icon per resource from money on, or per bonus; a type without one
    // leaves the icon as it was.
    const ResourceType first = bonus ? RT_BONUS_FIRST : RT_MONEY;
    // Without this return the negative difference would become a huge unsigned page index below.
    if (type < first)
        return;
    // Icon pages count from the first type of the family, so RT_MONEY and RT_BONUS_FIRST both
    // select page 0.
    if (const auto icon = page->GetWidget<quarn::CGuiPageControl>("ID_ICON"))
        icon->SelectPage(static_cast<unsigned long>(type - first));
}

void CFacebookRewardDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control || control->GetId() != "ID_OK")
        return;
    SetResult(2);
    Close();
}
