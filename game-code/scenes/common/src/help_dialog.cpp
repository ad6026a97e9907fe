/*
 * Pages through help screens and keeps the previous and next buttons in step with the page shown.
 * Opening starts at page 0, and each page turn is followed by UpdatePageButtons, which reads the
 * index back from the page control instead of keeping its own copy. The back button only sets a
 * result for the owner to act on.
 */
#include "velmora/scenes/common/help_dialog.h"

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_page_control.h"

#include <memory>

namespace {

constexpr int k_back = 4;

} // namespace

CHelpDialog::CHelpDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CHelpDialog::~CHelpDialog() = default;

void CHelpDialog::DoOpen()
{
    const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_PAGES"));
    if (!pages)
        return;
    pages->SelectPage(0ul);
    UpdatePageButtons();
}

void CHelpDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    if (id == "ID_BACK") {
        SetResult(k_back);
        return;
    }
    const bool next = id == "ID_NEXT_PAGE";
    if (!next && id != "ID_PREV_PAGE")
        return;
    const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_PAGES"));
    if (!pages)
        return;
    if (next)
        pages->SelectNextPage(true);
    else
        pages->SelectPrevPage(true);
    UpdatePageButtons();
}

void CHelpDialog::UpdatePageButtons()
{
    const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_PAGES"));
    if (!pages)
        return;
    const unsigned long current = pages->GetPageIndex();
    if (const std::shared_ptr<quarn::AWidget> prev = GetWidget("ID_PREV_PAGE"))
        prev->Enable(current != 0);
    // Adding one to the index, not subtracting one from the count, keeps an empty control from
    // wrapping below zero: with 3 pages, index 2 gives 3 < 3 and disables the button.
    if (const std::shared_ptr<quarn::AWidget> next = GetWidget("ID_NEXT_PAGE"))
        next->Enable(current + 1 < pages->GetPageCount());
}
