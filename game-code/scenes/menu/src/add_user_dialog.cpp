/*
 * Asks for a new player's name and reports 2 when it is accepted or 3 when it is cancelled. An
 * edit runs through OnTextEditChange, which cleans the text, compares it with the stored profiles
 * and decides whether OK can be pressed. A refused sign starts a timed warning; while it runs the
 * name-exists message stays hidden, and DoUpdateAfterWidgets brings it back afterwards. A default
 * name may fill the field until the first edit or click replaces it.
 */
#include "velmora/scenes/menu/add_user_dialog.h"

#include "quarn/core/frame_due.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_text_edit.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/systems/media.h"
#include "velmora/model/user/player_name.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/menu/dialog_container.h"
#include "velmora/scenes/menu/menu_times.h"

#include <algorithm>
#include <vector>

namespace {

// Compares whole strings exactly, so "Ann" and "ann" count as two names.
bool IsTakenName(const std::string& name)
{
    if (!data::profiles.avail())
        return false;
    std::vector<std::string> names;
    data::profiles->GetUsers(names);
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

CAddUserDialog::CAddUserDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
    , _invalid_sound(node.GetAttrAsString("press_invalid_symbol_sound", ""))
    , _warning_time(SecondsToMilliseconds(node.GetAttrAsFloat("press_invalid_symbol_warning_duration", 0.5f)))
    , _container(PlayerDialogContainer(*this))
{
    const std::string alias = node.GetAttrAsString("default_player_name_id", "");
    if (!alias.empty() && quarn::engine::rm::locale_cache.available())
        _default_name = quarn::engine::rm::locale_cache->GetString(alias);
    _edit = _container->GetWidget<quarn::CGuiTextEdit>("ID_USER_NAME");
    _ok = _container->GetWidget("ID_OK");
    _invalid_symbol = _container->GetWidget("ID_PRESS_INVALID_SYMBOL");
    _already_exists = _container->FindWidget("ID_NAME_ALREADY_EXIST");
    if (_edit)
        _edit->GainFocus();
}

CAddUserDialog::~CAddUserDialog() = default;

const quarn::core::ustring& CAddUserDialog::GetUserName() const
{
    static const quarn::core::ustring k_none;
    return _edit ? _edit->GetText() : k_none;
}

void CAddUserDialog::DoOpen()
{
    if (!_edit)
        return;
    _edit->SetText("");
    const bool ios = quarn::os::ios.available();
    // Where iOS 4.0 is not supported the field takes Latin symbols alone, so a default name
    // outside ASCII is dropped before it is shown.
    if (ios && !quarn::os::ios->IsOsVersionSupported("4.0")) {
        if (!_default_name.is_ascii())
            _default_name = "";
        _edit->AllowLatinSymbolsOnly(true);
    }
    _edit->SetCurText(_default_name);
    _edit->GainFocus();
    _default_showing = !_default_name.empty();
    if (_invalid_symbol)
        _invalid_symbol->Close();
    // A warning left running from an earlier opening would otherwise hold back the name-exists
    // message in this one.
    _warning.stop();
    ShowNameExists(false);
    if (_ok)
        _ok->Enable(
            player_name::IsValid(_default_name.str()) && player_name::IsTypeable(_default_name.str()));
    if (ios)
        quarn::os::ios->ShowScreenKeyboard(_default_name.c_str(), _edit->GetScreenKeyboardLimit());
}

void CAddUserDialog::DoClose()
{
    if (quarn::os::ios.available())
        quarn::os::ios->HideScreenKeyboard();
}

bool CAddUserDialog::DoUpdateAfterWidgets(float)
{
    // The field keeps the keys while a name is awaited: Return on a name the
    // dialog refuses takes the focus from it as from any field.
    const quarn::AWidget* focus = _container->GetFocusWidget();
    if (_edit && focus != _edit.get() && IsOpen() && GetResult() == 0)
        _edit->GainFocus();
    // Escape answers as a click on cancel does, provided the layout has that button; without
    // "ID_CANCEL" the key sets no result here.
    if (IsOpen() && quarn::kernel::keyboard.available()
        && quarn::kernel::keyboard->IsPressed(quarn::key::escape) && _container->FindWidget("ID_CANCEL"))
        SetResult(3);
    quarn::frame_due::when(_warning, _warning_wait);
    // The warning gives way to the name-exists message as OnTextEditChange last worked it out;
    // edits made while the timer ran only stored that flag.
    if (_warning.is_running() && _warning.time() >= _warning_wait) {
        if (_invalid_symbol)
            _invalid_symbol->Close();
        ShowNameExists(_name_exists);
        _warning.stop();
    }
    return true;
}

void CAddUserDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    if (id == "ID_OK") {
        // The space must go before the result is set, so that GetUserName then gives the name that
        // was checked.
        DropTrailingSpace();
        SetResult(2);
    } else if (id == "ID_CANCEL") {
        SetResult(3);
    } else if (id == "ID_USER_NAME" && _default_showing && _edit) {
        _edit->SetCurText("");
        OnTextEditChange(_edit.get());
    }
}

void CAddUserDialog::OnTextEditInvalidSymbol(quarn::CGuiTextEdit*)
{
    if (!_invalid_sound.empty() && quarn::engine::media.available())
        quarn::engine::media->PlaySingle(_invalid_sound);
    // The sign opens at the first refusal; later ones just restart the time. With a wait of 500
    // ms, refusals at 0 and 300 ms close it at about 800 ms.
    if (_warning.is_stopped()) {
        if (_invalid_symbol)
            _invalid_symbol->Open();
        ShowNameExists(false);
    }
    _warning.restart();
    _warning_wait = _warning_time;
}

void CAddUserDialog::OnTextEditChange(quarn::CGuiTextEdit* edit)
{
    if (!edit || edit != _edit.get())
        return;
    if (_default_showing) {
        const quarn::core::ustring typed = edit->GetText();
        // A shorter text means a deletion, which clears the whole default; otherwise the last sign
        // is taken as the one just typed. With the default "Player", "Playe" becomes "" and
        // "Playerx" becomes "x".
        if (typed.size() < _default_name.size()) {
            edit->SetCurText("");
        } else {
            quarn::core::ustring last;
            if (!typed.empty())
                last.push_back(typed[typed.size() - 1]);
            edit->SetCurText(last);
        }
        _default_showing = false;
    }
    // A sign of the font past ASCII that no name has (the store would take
    // the name for damage) is refused as a letter the font lacks is.
    quarn::core::ustring typed;
    bool refused = false;
    for (std::size_t i = 0; i < edit->GetText().size(); ++i) {
        const std::uint32_t code = edit->GetText()[i];
        if (code < 0x80 || player_name::IsTyped(code))
            typed.push_back(code);
        else
            refused = true;
    }
    // No longer than a player's name may be, whatever the layout allows.
    while (typed.size() > player_name::k_longest)
        typed.pop_back();
    std::string text = typed.str();
    // Leading spaces go, and a run at the end shrinks to one, since a second word may follow: "
    // Ann  " becomes "Ann ". Text of spaces alone becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
    while (text.size() > 1 && text[text.size() - 1] == ' ' && text[text.size() - 2] == ' ')
        text.pop_back();
    edit->SetCurText(text);
    // The checks use the name without its last space, the form DropTrailingSpace leaves in the
    // field: "Ann " counts as taken if "Ann" is.
    const std::string name = !text.empty() && text.back() == ' ' ? text.substr(0, text.size() - 1) : text;
    _name_exists = IsTakenName(name);
    if (!_warning.is_running())
        ShowNameExists(_name_exists);
    // The store takes no other name as a player's.
    if (_ok)
        _ok->Enable(!_name_exists && player_name::IsValid(name) && player_name::IsTypeable(name));
    if (refused)
        OnTextEditInvalidSymbol(edit);
}

void CAddUserDialog::OnTextEditComplete(quarn::CGuiTextEdit*)
{
    // Completing the edit accepts under the same condition as the button, so a name that disables
    // OK is not accepted this way either.
    if (!_ok || !_ok->IsEnabled())
        return;
    DropTrailingSpace();
    SetResult(2);
}

void CAddUserDialog::ShowNameExists(bool show)
{
    if (_already_exists)
        _already_exists->View(show);
}

void CAddUserDialog::DropTrailingSpace()
{
    if (!_edit)
        return;
    const std::string& text = _edit->GetText().str();
    if (!text.empty() && text.back() == ' ')
        _edit->SetCurText(text.substr(0, text.size() - 1));
}
