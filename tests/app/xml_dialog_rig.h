#pragma once

// Dialogs of the game built from XML text on the real engine, and the clicks
// their controls report.
#include "app_engine.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/xml/xml_file.h"

#include <memory>
#include <string>

namespace quarn::test {

class XmlDialogRig : public AppEngine {
protected:
    // The dialog of class T from the first node of the given name in the text;
    // the document lives as long as the test.
    template <class T> std::shared_ptr<T> Make(const std::string& xml, const char* node)
    {
        _document = std::make_unique<CXmlFile>(xml.c_str(), CXmlFile::xml_text);
        return std::make_shared<T>(_document->SelectFirstNode(node), nullptr);
    }
    // Reports a click of the control with the id (in the dialog or the container
    // given) to the dialog, as its controls do.
    static void Click(CGuiDialog& dialog, const std::string& id, const AWidgetContainer* in = nullptr)
    {
        const AWidgetContainer& where = in ? *in : dialog;
        const auto control = std::dynamic_pointer_cast<CGuiControl>(where.FindWidget(id));
        ASSERT_NE(control, nullptr) << id;
        dialog.OnControlClick(control.get());
    }

    std::unique_ptr<CXmlFile> _document;
};

} // namespace quarn::test
