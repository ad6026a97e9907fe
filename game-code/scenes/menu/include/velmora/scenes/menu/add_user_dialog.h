#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/ustring.h"
#include "quarn/gui/gui_dialog_ex.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {
class CGuiTextEdit;
}

// Asks for a new player's name: offers the default name, tidies spaces as the
// player types, keeps the text within a name's length, keeps OK disabled for a
// taken name or one no player may have (player_name.h) and warns briefly about
// refused characters. Reports 2 for OK and 3 for cancel; the menu makes
// the profile from GetUserName.
class CAddUserDialog : public quarn::CGuiDialogEx {
public:
    CAddUserDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAddUserDialog() override;

    const quarn::core::ustring& GetUserName() const;
    bool IsDefaultNameShowing() const { return _default_showing; }
    bool NameExists() const { return _name_exists; }

    void OnControlClick(quarn::CGuiControl* control) override;
    void OnTextEditInvalidSymbol(quarn::CGuiTextEdit* edit) override;
    void OnTextEditChange(quarn::CGuiTextEdit* edit) override;
    void OnTextEditComplete(quarn::CGuiTextEdit* edit) override;

protected:
    void DoOpen() override;
    void DoClose() override;
    bool DoUpdateAfterWidgets(float dt) override;

private:
    void ShowNameExists(bool show);
    // A trailing space never ends an accepted name.
    void DropTrailingSpace();

    std::string _invalid_sound;
    std::uint32_t _warning_time = 0;
    quarn::AWidgetContainer* _container = nullptr;
    bool _name_exists = false;
    quarn::core::elapse_timer<quarn::app_time> _warning;
    std::uint32_t _warning_wait = 0;
    quarn::core::ustring _default_name;
    bool _default_showing = false;

    std::shared_ptr<quarn::CGuiTextEdit> _edit;
    std::shared_ptr<quarn::AWidget> _ok;
    std::shared_ptr<quarn::AWidget> _invalid_symbol;
    std::shared_ptr<quarn::AWidget> _already_exists;
};
