/*
 * Runs the login form for sending trophies: it fills and reads the login, password and remember
 * widgets, switches the state page between idle, sending and error, and turns button clicks into
 * numeric results. The owner opens the form, polls its result and calls SetMode as the exchange
 * proceeds. Widgets are looked up by id at each use and a missing one is skipped, so a layout may
 * leave some out.
 */
#include "velmora/scenes/common/trophies_submit_dialog.h"

#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_text_edit.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"

namespace {

// Falls back to the alias itself when there is no locale cache, so the label still gets some text.
std::string Localized(const std::string& alias)
{
    return quarn::engine::rm::locale_cache.available()
        ? quarn::engine::rm::locale_cache->GetString(alias).str()
        : alias;
}

} // namespace

// The table is kept by pointer and may be null; when given, it has to outlive the dialog.
CTrophiesSubmitDialog::CTrophiesSubmitDialog(const quarn::CXmlNode& node, const TrophyErrorTexts* errors)
    : CGuiDialogEx(node, nullptr, quarn::view_closed)
    , _errors(errors)
{
}

CTrophiesSubmitDialog::~CTrophiesSubmitDialog() = default;

void CTrophiesSubmitDialog::Open(const std::string& login, const std::string& password, bool remember)
{
    for (const auto& [id, text] :
        { std::make_pair("ID_LOGIN", &login), std::make_pair("ID_PASSWORD", &password) }) {
        const auto edit = GetWidget<quarn::CGuiTextEdit>(id);
        if (!edit)
            continue;
        edit->SetText(*text);
        edit->SetCurText(*text);
    }
    if (const auto box = GetWidget<quarn::CGuiCheckBox>("ID_REMEMBER"))
        box->SetChecked(remember);
    // The Open declared in this class hides the inherited one, so the base has to be named.
    AWidget::Open();
    UpdateSendButton();
}

void CTrophiesSubmitDialog::SetMode(TrophySendMode mode, const std::string& result_name)
{
    // Without the state page control nothing changes, not even _mode.
    const auto state = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_SEND_STATE"));
    if (!state)
        return;
    // UpdateSendButton reads _mode, so the new value has to be stored first.
    _mode = mode;
    UpdateSendButton();
    switch (mode) {
    case tsm_none:
        state->SelectPage("NONE");
        EnableFields(true);
        SetFocusToLogin();
        break;
    case tsm_sending:
        state->SelectPage("SENDING");
        // The animation sits on the page just selected, so it can be looked up only after
        // SelectPage.
        if (state->GetCurrentPage()) {
            if (const auto ani = state->GetCurrentPage()->GetWidget<quarn::CGuiImage>("ID_SENDING_ANI")) {
                ani->Break();
                ani->Play();
            }
        }
        // Locked fields keep the login and password as they were sent; the room reads them back
        // when the result arrives.
        EnableFields(false);
        break;
    case tsm_error:
        EnableFields(true);
        SetFocusToLogin();
        // The error labels are taken from the current page, so the page has to be switched before
        // the lookup.
        state->SelectPage("ERROR");
        if (const auto& page = state->GetCurrentPage()) {
            const auto title = page->GetWidget<quarn::CGuiLabel>("ID_ERROR");
            const auto description = page->GetWidget<quarn::CGuiLabel>("ID_ERROR_DESC");
            if (title && description)
                ShowError(_errors, result_name, *title, *description);
        }
        break;
    }
}

// Needs no dialog object, so the room also uses it to fill the labels of its separate error
// dialog. A null table leads to the unknown-error texts.
void CTrophiesSubmitDialog::ShowError(const TrophyErrorTexts* errors, const std::string& result_name,
    quarn::CGuiLabel& title, quarn::CGuiLabel& description)
{
    // A result the table does not name came from a service that did answer:
    // no advice about the connection.
    std::string title_alias = "trophy_err_unknown";
    std::string description_alias = "trophy_err_unknown_desc";
    if (errors) {
        const auto found = errors->find(result_name);
        if (found != errors->end()) {
            // Entries hold locale aliases, title first and description second, not finished texts.
            title_alias = found->second.first;
            description_alias = found->second.second;
        }
    }
    const std::string title_text = Localized(title_alias);
    const std::string description_text = Localized(description_alias);
    title.GetLabel().SetParamRef(quarn::core::param(title_text));
    description.GetLabel().SetParamRef(quarn::core::param(description_text));
}

// Sending needs a login, a password and no exchange under way.
void CTrophiesSubmitDialog::UpdateSendButton()
{
    if (const auto send = GetWidget("ID_SEND"))
        send->Enable(!GetLogin().empty() && !GetPassword().empty() && _mode != tsm_sending);
}

std::string CTrophiesSubmitDialog::GetLogin() const
{
    const auto edit = GetWidget<quarn::CGuiTextEdit>("ID_LOGIN");
    return edit ? edit->GetText().str() : std::string();
}

std::string CTrophiesSubmitDialog::GetPassword() const
{
    const auto edit = GetWidget<quarn::CGuiTextEdit>("ID_PASSWORD");
    return edit ? edit->GetText().str() : std::string();
}

// A layout without the check box counts as not remembering.
bool CTrophiesSubmitDialog::IsRemember() const
{
    const auto box = GetWidget<quarn::CGuiCheckBox>("ID_REMEMBER");
    return box && box->IsChecked();
}

void CTrophiesSubmitDialog::SetFocusToLogin()
{
    if (const auto login = GetWidget("ID_LOGIN"))
        login->GainFocus();
}

void CTrophiesSubmitDialog::EnableFields(bool enable)
{
    for (const char* id : { "ID_LOGIN", "ID_PASSWORD", "ID_REMEMBER" }) {
        if (const auto field = GetWidget(id))
            field->Enable(enable);
    }
}

void CTrophiesSubmitDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    // These codes are a contract with the room's UpdateExchangeDialogs: 1 closes the form, 2
    // sends, 4 and 5 open the service page. Clicks on other controls leave the result as it was.
    static const std::pair<const char*, int> k_codes[]
        = { { "ID_CLOSE", 1 }, { "ID_SEND", 2 }, { "ID_REGISTER", 4 }, { "ID_FORGOT", 5 } };
    for (const auto& [id, code] : k_codes) {
        if (control->GetId() == id) {
            SetResult(code);
            return;
        }
    }
}

bool CTrophiesSubmitDialog::DoUpdate(float)
{
    // Typing changes what may be sent.
    if (IsOpen())
        UpdateSendButton();
    return true;
}
