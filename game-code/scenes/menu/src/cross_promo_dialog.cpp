/*
 * Shows the cross-promotion banner with its ribbon and reports a click as hide (1) or banner (2),
 * the codes that CMenuCrossPromo::Process takes. The images are fetched anew at each opening, and
 * also through UpdateImages when new art arrives.
 */
#include "velmora/scenes/menu/cross_promo_dialog.h"

#include "quarn/gui/gui_image.h"
#include "velmora/scenes/menu/click_codes.h"
#include "velmora/widgets/cross_promo.h"

namespace {

const ClickCode k_cross_promo_codes[] = { { "ID_HIDE", 1 }, { "ID_BANNER", 2 } };

// A control without a texture is hidden and its image emptied; with one, the rectangle spans the
// whole texture, so art of another size does not keep the old measurements.
void Show(quarn::CGuiImage* control, const quarn::texture_handle& texture)
{
    if (!control)
        return;
    control->View(static_cast<bool>(texture));
    if (texture)
        control->SetImage(texture,
            { 0.0f, 0.0f, static_cast<float>(texture->GetImgWidth()),
                static_cast<float>(texture->GetImgHeight()) });
    else
        control->SetImage(texture, { 0.0f, 0.0f, 0.0f, 0.0f });
}

} // namespace

CCrossPromoDialog::CCrossPromoDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
    , _banner(std::dynamic_pointer_cast<quarn::CGuiImage>(FindWidget("ID_BANNER_IMAGE")))
    , _ribbon(std::dynamic_pointer_cast<quarn::CGuiImage>(FindWidget("ID_RIBBON_IMAGE")))
{
}

CCrossPromoDialog::~CCrossPromoDialog() = default;

void CCrossPromoDialog::UpdateImages()
{
    Show(_banner.get(), CrossPromo::GetBannerImage());
    Show(_ribbon.get(), CrossPromo::GetRibbonImage());
}

void CCrossPromoDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_cross_promo_codes);
}

void CCrossPromoDialog::DoOpen()
{
    CGuiDialogEx::DoOpen();
    UpdateImages();
}
