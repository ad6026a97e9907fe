#include "velmora/scenes/common/epoch_selector_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_buttons[] = {
    { "ID_BACK", 4 },
    { "ID_PLAY", 5 },
    { "ID_MENU", 6 },
    { "ID_CONTINUE", 7 },
};

} // namespace

CEpochSelectorDialog::CEpochSelectorDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CEpochSelectorDialog::~CEpochSelectorDialog() = default;

void CEpochSelectorDialog::Tune(TuneMode mode)
{
    _tune_mode = mode;
    _start_appear = false;
}

void CEpochSelectorDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_buttons);
}
