#pragma once

#include "quarn/gui/gui_dialog_ex.h"

#include <memory>
#include <string>

namespace quarn {
class CGuiLabel;
}

// Names the player about to be deleted and asks: "ID_OK" reports 2, "ID_CANCEL" 3.
class CDeleteUserDialog : public quarn::CGuiDialogEx {
public:
    CDeleteUserDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CDeleteUserDialog() override;

    // The name becomes the text's first parameter.
    void SetUserName(const std::string& name);
    const std::shared_ptr<quarn::CGuiLabel>& GetText() const { return _text; }

    void OnControlClick(quarn::CGuiControl* control) override;

private:
    std::shared_ptr<quarn::CGuiLabel> _text;
};
