/*
 * Offers extra play time at a price paid in one kind of resource. Init must be called to fill the
 * dialog: it picks the page for the resource, then writes the price and the whole seconds into the
 * labels. A click is turned into the dialog's button code through the table below.
 */
#include "velmora/scenes/game/dialogs/adventure_buy_extra_time_dialog.h"

#include "quarn/core/param.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "velmora/scenes/common/button_codes.h"

#include <cmath>
#include <limits>

namespace {

constexpr ButtonCode k_adventure_buy_extra_time_buttons[] = {
    { "ID_OK", 2 },
    { "ID_CANCEL", 3 },
};

// Whole seconds; a time no int holds shows 0.
int WholeSeconds(float time)
{
    // The test has to come before the cast, since converting a float outside int's range is
    // undefined. The int maximum rounds up to 2147483648 as a float, so >= also rejects that first
    // value that doesn't fit.
    if (!std::isfinite(time) || std::fabs(time) >= static_cast<float>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(time);
}

} // namespace

CAdventureBuyExtraTimeDialog::CAdventureBuyExtraTimeDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CAdventureBuyExtraTimeDialog::~CAdventureBuyExtraTimeDialog() = default;

void CAdventureBuyExtraTimeDialog::Init(float time, int price, unsigned long resource_type)
{
    _time = time;
    _price = price;
    _resource_type = resource_type;
    const auto pages = GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    // Type 1 shows page 0. Type 0 keeps the page already shown, because 0 - 1 would wrap to a huge
    // unsigned index.
    if (pages && _resource_type >= 1)
        pages->SelectPage(_resource_type - 1);
    const std::shared_ptr<quarn::CGuiDialog> page = pages ? pages->GetCurrentPage() : nullptr;
    if (page) {
        if (const auto label = page->GetWidget<quarn::CGuiLabel>("ID_PRICE_LABEL"))
            label->GetLabel().SetParamRef(quarn::core::param(_price));
    }
    // The dialog's own label first, then the page's.
    std::shared_ptr<quarn::AWidget> add_time = FindWidget("ID_ADD_TIME");
    if (!add_time && page)
        add_time = page->FindWidget("ID_ADD_TIME");
    if (const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(add_time))
        label->GetLabel().SetParamRef(quarn::core::param(WholeSeconds(_time)));
}

void CAdventureBuyExtraTimeDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_adventure_buy_extra_time_buttons);
}
