#include "velmora/scenes/game/dialogs/blitz_cup_gain_dialog.h"

#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_buttons[] = {
    { "ID_OK", 2 },
};

} // namespace

CBlitzCupGainDialog::CBlitzCupGainDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CBlitzCupGainDialog::~CBlitzCupGainDialog() = default;

void CBlitzCupGainDialog::Open(const std::string& cup)
{
    _cup = cup;
    CGuiDialogEx::Open();
}

void CBlitzCupGainDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_buttons);
}
