/*
 * Asks whether a player should be deleted and reports 2 for yes or 3 for cancel; SetUserName puts
 * the name into the text.
 */
#include "velmora/scenes/menu/delete_user_dialog.h"

#include "quarn/gui/gui_label.h"
#include "velmora/scenes/menu/click_codes.h"
#include "velmora/scenes/menu/dialog_container.h"

namespace {

const ClickCode k_delete_user_codes[] = { { "ID_OK", 2 }, { "ID_CANCEL", 3 } };

} // namespace

// The label is looked up in the page that is current at construction, and may be null, which
// SetUserName tests for.
CDeleteUserDialog::CDeleteUserDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
    , _text(PlayerDialogContainer(*this)->GetWidget<quarn::CGuiLabel>("ID_DELETE_USER_TEXT"))
{
}

CDeleteUserDialog::~CDeleteUserDialog() = default;

void CDeleteUserDialog::SetUserName(const std::string& name)
{
    if (_text)
        _text->GetLabel().SetParam(name);
}

void CDeleteUserDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_delete_user_codes);
}
