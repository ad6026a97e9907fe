/*
 * Shows the folded form of the cross-promotion banner; its one button reports 2, on which
 * CMenuCrossPromo::Process unfolds the banner again.
 */
#include "velmora/scenes/menu/cross_promo_panel.h"

#include "velmora/scenes/menu/click_codes.h"

namespace {

const ClickCode k_cross_promo_panel_codes[] = { { "ID_SHOW", 2 } };

} // namespace

CCrossPromoPanel::CCrossPromoPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CCrossPromoPanel::~CCrossPromoPanel() = default;

void CCrossPromoPanel::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_cross_promo_panel_codes);
}
