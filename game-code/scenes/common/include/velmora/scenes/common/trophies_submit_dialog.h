#pragma once

#include "quarn/gui/gui_dialog_ex.h"

#include <map>
#include <string>
#include <utility>

namespace quarn {
class CGuiLabel;
}

// Result name -> locale aliases of the error's title and description.
using TrophyErrorTexts = std::map<std::string, std::pair<std::string, std::string>>;

// The login of the trophy submission: login, password, the remember box and
// the send button, with a page for the sending animation and one for an error.
// Codes: "ID_CLOSE" 1, "ID_SEND" 2, "ID_REGISTER" 4, "ID_FORGOT" 5.
class CTrophiesSubmitDialog : public quarn::CGuiDialogEx {
public:
    enum TrophySendMode : int { tsm_none = 0, tsm_sending = 1, tsm_error = 2 };

    // errors: the owner's table, which outlives the dialog; may be null.
    CTrophiesSubmitDialog(const quarn::CXmlNode& node, const TrophyErrorTexts* errors);
    ~CTrophiesSubmitDialog() override;

    void Open(const std::string& login, const std::string& password, bool remember);
    // Without "ID_SEND_STATE" nothing changes.
    void SetMode(TrophySendMode mode, const std::string& result_name);
    void UpdateSendButton();
    std::string GetLogin() const;
    std::string GetPassword() const;
    bool IsRemember() const;
    void SetFocusToLogin();
    TrophySendMode GetMode() const { return _mode; }

    // Fills the labels with the name's texts, or those of "trophy_err_unknown" and
    // "trophy_err_unknown_desc" for a name without texts.
    static void ShowError(const TrophyErrorTexts* errors, const std::string& result_name,
        quarn::CGuiLabel& title, quarn::CGuiLabel& description);

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    bool DoUpdate(float dt) override;

private:
    void EnableFields(bool enable);

    const TrophyErrorTexts* _errors = nullptr;
    TrophySendMode _mode = tsm_none;
};
