#pragma once

#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/objects/label.h"

#include <memory>

// The demonstration's dialog: its controls come from XML; it writes a title and a
// line of text over its panel, and Space closes it.
class CDemoDialog : public quarn::CGuiDialogEx {
public:
    // node: the dialog's element; the panel it writes over is "ID_PANEL".
    explicit CDemoDialog(const quarn::CXmlNode& node);

protected:
    void DoUseKeys() override;
    bool DoUpdate(float dt) override;
    void DoRenderAfterWidgets() override;

private:
    std::shared_ptr<quarn::CLabel> _title;
    std::shared_ptr<quarn::CLabel> _text;
};
