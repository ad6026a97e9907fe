/*
 * Pages through a set of extras pages, starting from the first at each opening, and reports 1 for
 * back. Each opening and click ends in UpdateButtonsState, which disables the arrow at either end.
 */
#include "velmora/scenes/menu/extras_pages_dialog.h"

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_page_control.h"

CExtrasPagesDialog::CExtrasPagesDialog(const quarn::CXmlNode& node)
    : CGuiDialog(node, nullptr, quarn::view_closed)
    , _pages(GetWidget<quarn::CGuiPageControl>("ID_PAGES"))
    , _prev(GetWidget<quarn::CGuiControl>("ID_PREV"))
    , _next(GetWidget<quarn::CGuiControl>("ID_NEXT"))
{
}

CExtrasPagesDialog::~CExtrasPagesDialog() = default;

void CExtrasPagesDialog::DoOpen()
{
    if (_pages)
        _pages->SelectPage(0ul);
    UpdateButtonsState();
}

void CExtrasPagesDialog::OnControlClick(quarn::CGuiControl* control)
{
    const std::string& id = control ? control->GetId() : std::string();
    if (_pages && id == "ID_NEXT")
        _pages->SelectNextPage(true);
    else if (_pages && id == "ID_PREV")
        _pages->SelectPrevPage(true);
    else if (id == "ID_BACK")
        SetResult(1);
    UpdateButtonsState();
}

void CExtrasPagesDialog::UpdateButtonsState()
{
    // With three pages, index 0 disables the previous arrow and index 2 the next one, as 2 + 1 is
    // not below 3; without pages both are off.
    const unsigned long current = _pages ? _pages->GetPageIndex() : 0;
    const std::size_t count = _pages ? _pages->GetPageCount() : 0;
    if (_prev)
        _prev->Enable(count > 0 && current != 0);
    if (_next)
        _next->Enable(count > 0 && current + 1 < count);
}
