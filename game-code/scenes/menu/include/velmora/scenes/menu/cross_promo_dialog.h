#pragma once

#include "quarn/gui/gui_dialog_ex.h"

#include <memory>

namespace quarn {
class CGuiImage;
}

// The main menu's banner for another game of the maker: the downloaded banner
// and ribbon pictures, "ID_BANNER" (taken: 2) and "ID_HIDE" (fold it: 1). A
// picture that is missing hides its image control.
class CCrossPromoDialog : public quarn::CGuiDialogEx {
public:
    CCrossPromoDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CCrossPromoDialog() override;

    // Takes the service's current pictures.
    void UpdateImages();

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;

private:
    std::shared_ptr<quarn::CGuiImage> _banner;
    std::shared_ptr<quarn::CGuiImage> _ribbon;
};
