#include "velmora/scenes/game/dialogs/adventure_buy_extra_time_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_buttons[] = {
    { "ID_OK", 2 },
    { "ID_CANCEL", 3 },
};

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
}

void CAdventureBuyExtraTimeDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_buttons);
}
