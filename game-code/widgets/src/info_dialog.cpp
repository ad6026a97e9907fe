/*
 * A dialog that shows one named page of information at a given point. ShowInfo selects the page,
 * moves the dialog and opens it; HideInfo or the release of a control closes it. The optional
 * fader is created and opened in the constructor.
 */
#include "velmora/widgets/info_dialog.h"

#include "quarn/gui/gui_page_control.h"
#include "velmora/widgets/screen_fader.h"

// _pages is null when ID_PAGES is missing or isn't a page control.
CInfoDialog::CInfoDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
    , _pages(std::dynamic_pointer_cast<quarn::CGuiPageControl>(FindWidget("ID_PAGES")))
    , _offset(node.GetAttrAsVectorFloat("offset", {}))
{
    if (node.GetAttrAsBool("with_fade", false)) {
        _fader = std::make_shared<CScreenFader>(-1, 135, 250, true);
        AttachWidget(_fader);
        _fader->Open();
    }
}

CInfoDialog::~CInfoDialog() = default;

std::shared_ptr<quarn::CGuiDialog> CInfoDialog::SelectInfoPage(const std::string& name, std::uint32_t index)
{
    if (!_pages)
        return nullptr;
    if (index != k_any_state) {
        // The page for the given state is tried first: "shop" with index 2 looks for "shop_2",
        // then falls back to "shop". If neither exists, the current page stays selected and is
        // returned.
        const unsigned long page = _pages->GetPageIndex(name + "_" + std::to_string(index));
        if (page != quarn::CGuiPageControl::no_page) {
            _pages->SelectPage(page);
            return _pages->GetCurrentPage();
        }
    }
    const unsigned long page = _pages->GetPageIndex(name);
    if (page != quarn::CGuiPageControl::no_page)
        _pages->SelectPage(page);
    return _pages->GetCurrentPage();
}

void CInfoDialog::ShowInfo(
    const std::string& name, const quarn::core::point2<float>& point, std::uint32_t index)
{
    SelectInfoPage(name, index);
    MoveTo(point.x + _offset.x, point.y + _offset.y);
    OpenEx();
}

void CInfoDialog::ShowInfo(const std::string& name, std::uint32_t index)
{
    ShowInfo(name, GetPos(), index);
}

void CInfoDialog::HideInfo()
{
    CloseEx();
}

void CInfoDialog::OnControlUpAux(quarn::CGuiControl*, quarn::btn::ButtonType)
{
    // Neither the control nor the button is checked, so releasing either mouse button on a control
    // closes the dialog.
    CloseEx();
}
