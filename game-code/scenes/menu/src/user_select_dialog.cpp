/*
 * Shows a list of user names with buttons to confirm, delete or add. The constructor looks the
 * controls up once, and the methods that change the list or its selection finish with
 * UpdateButtons, so the buttons follow the list's state. The click handler only reports a code;
 * the list itself changes through DeleteUsers, DeleteSelectedUser and AddUser.
 */
#include "velmora/scenes/menu/user_select_dialog.h"

#include "quarn/gui/gui_button_group.h"
#include "velmora/scenes/menu/click_codes.h"
#include "velmora/scenes/menu/dialog_container.h"

namespace {

const ClickCode k_user_select_codes[]
    = { { "ID_OK", 2 }, { "ID_CANCEL", 3 }, { "ID_DELETE", 4 }, { "ID_NEW", 5 } };

} // namespace

CUserSelectDialog::CUserSelectDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
    quarn::AWidgetContainer* container = PlayerDialogContainer(*this);
    _users = container->GetWidget<quarn::CGuiButtonGroup>("ID_USERS");
    _ok = container->GetWidget<quarn::CGuiControl>("ID_OK");
    _delete = container->GetWidget<quarn::CGuiControl>("ID_DELETE");
    _new = container->GetWidget<quarn::CGuiControl>("ID_NEW");
}

CUserSelectDialog::~CUserSelectDialog() = default;

quarn::core::ustring CUserSelectDialog::GetSelectedUser() const
{
    // With no list or no selection the name is empty, so a caller can't take a caption for a
    // choice that wasn't made.
    if (!_users || _users->GetSelectedItemKey() == quarn::CGuiButtonGroup::no_key)
        return {};
    return _users->GetSelectedItemCaption();
}

void CUserSelectDialog::DeleteUsers()
{
    if (_users)
        _users->RemoveAll();
    UpdateButtons();
}

void CUserSelectDialog::DeleteSelectedUser()
{
    if (_users)
        _users->RemoveItem(_users->GetSelectedItemKey());
    UpdateButtons();
}

void CUserSelectDialog::AddUser(const quarn::core::ustring& name)
{
    if (_users)
        _users->InsertItem(name.str());
    UpdateButtons();
}

bool CUserSelectDialog::UserExists(const quarn::core::ustring& name) const
{
    return _users && _users->ExistItem(name.str());
}

void CUserSelectDialog::SelectUser(const quarn::core::ustring& name)
{
    if (_users)
        _users->SelectItem(name.str());
    UpdateButtons();
}

void CUserSelectDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_user_select_codes);
}

void CUserSelectDialog::OnButtonGroupSelectItem(quarn::CGuiButtonGroup*, unsigned long, const std::string&)
{
    // The arguments aren't needed, because UpdateButtons reads the selection back from the list.
    UpdateButtons();
}

void CUserSelectDialog::DoOpen()
{
    UpdateButtons();
}

void CUserSelectDialog::UpdateButtons()
{
    // A missing list counts as empty, which disables all three buttons.
    const std::size_t count = _users ? _users->GetItems().size() : 0;
    // OK with nothing selected would leave the game without a current player.
    const bool selected = _users && _users->GetSelectedItemKey() != quarn::CGuiButtonGroup::no_key;
    if (_ok)
        _ok->Enable(count > 0 && selected);
    if (_delete)
        _delete->Enable(count > 0);
    // The limit is the list's own: with a maximum of 6, five entries leave "ID_NEW" enabled and
    // the sixth disables it.
    if (_new)
        _new->Enable(_users && count < _users->GetMaxItems());
}
