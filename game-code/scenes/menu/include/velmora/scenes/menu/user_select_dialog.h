#pragma once

#include "quarn/core/ustring.h"
#include "quarn/gui/gui_dialog_ex.h"

#include <memory>

namespace quarn {
class CGuiControl;
class CGuiButtonGroup;
} // namespace quarn

// The list of players: the menu fills "ID_USERS" from the profiles and acts on
// the code of the button pressed (2 OK, 3 cancel, 4 delete, 5 new). The dialog
// keeps no player data; it only keeps its buttons in line with the list.
class CUserSelectDialog : public quarn::CGuiDialogEx {
public:
    CUserSelectDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CUserSelectDialog() override;

    // The selected entry's caption; empty when nothing is selected.
    quarn::core::ustring GetSelectedUser() const;
    void DeleteUsers();
    // With nothing selected the list logs and nothing is removed.
    void DeleteSelectedUser();
    void AddUser(const quarn::core::ustring& name);
    // Byte for byte, letter case included.
    bool UserExists(const quarn::core::ustring& name) const;
    // An unknown name is logged by the list and the selection stays.
    void SelectUser(const quarn::core::ustring& name);

    void OnControlClick(quarn::CGuiControl* control) override;
    void OnButtonGroupSelectItem(
        quarn::CGuiButtonGroup* group, unsigned long value, const std::string& id) override;

protected:
    void DoOpen() override;

private:
    void UpdateButtons();

    std::shared_ptr<quarn::CGuiButtonGroup> _users;
    std::shared_ptr<quarn::CGuiControl> _ok;
    std::shared_ptr<quarn::CGuiControl> _delete;
    std::shared_ptr<quarn::CGuiControl> _new;
};
