/*
 * Shows one hint page and reports which button was clicked as result 2 or 4, without closing
 * itself. SetPage also turns the nested social pages to their trophy post.
 */
#include "velmora/scenes/common/info_hint_dialog.h"

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_page_control.h"

#include <memory>

CInfoHintDialog::CInfoHintDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CInfoHintDialog::~CInfoHintDialog() = default;

void CInfoHintDialog::SetPage(int page)
{
    const auto hints = GetWidget<quarn::CGuiPageControl>("ID_HINTS");
    if (!hints)
        return;
    // A negative number keeps the current hint page, but the social pages below are still set.
    if (page >= 0)
        hints->SelectPage(static_cast<unsigned long>(page));
    std::shared_ptr<quarn::CGuiPageControl> social;
    if (const std::shared_ptr<quarn::CGuiDialog>& current = hints->GetCurrentPage())
        social = std::dynamic_pointer_cast<quarn::CGuiPageControl>(current->FindWidget("ID_FACEBOOK_PAGES"));
    // The current hint page is searched first; the whole dialog is the fallback when it has no
    // such control.
    if (!social)
        social = std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_FACEBOOK_PAGES"));
    if (social)
        social->SelectPage("post_trophy");
}

void CInfoHintDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    if (control->GetId() == "ID_OK")
        SetResult(2);
    else if (control->GetId() == "ID_FACEBOOK")
        SetResult(4);
}
