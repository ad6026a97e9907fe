#pragma once

#include "quarn/gui/gui_dialog.h"

#include <memory>

namespace quarn {
class CGuiControl;
class CGuiPageControl;
} // namespace quarn

// A paged text of the extras page (the tips and tricks, the developers' diary):
// opens on its first page; "ID_PREV" and "ID_NEXT" turn the pages and are
// disabled at the ends; "ID_BACK" reports 1.
class CExtrasPagesDialog : public quarn::CGuiDialog {
public:
    explicit CExtrasPagesDialog(const quarn::CXmlNode& node);
    ~CExtrasPagesDialog() override;

    const std::shared_ptr<quarn::CGuiPageControl>& GetPages() const { return _pages; }

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;

private:
    void UpdateButtonsState();

    std::shared_ptr<quarn::CGuiPageControl> _pages;
    std::shared_ptr<quarn::CGuiControl> _prev;
    std::shared_ptr<quarn::CGuiControl> _next;
};
