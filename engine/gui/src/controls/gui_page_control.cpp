#include "quarn/gui/gui_page_control.h"

#include "quarn/gui/gui_dialog.h"
#include "quarn/gui/widget_container.h"
#include "quarn/kernel/log.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

namespace quarn {

CGuiPageControl::CGuiPageControl(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_focusable, mouse_input_pointer)
{
    Init(node);
    DesignModeHide();
}

CGuiPageControl::CGuiPageControl(const CGuiPageControl& other)
    : CGuiControl(other)
    , GuiControlCreator<CGuiPageControl>(other)
{
    for (const std::shared_ptr<CGuiDialog>& source : other._pages) {
        std::shared_ptr<CGuiDialog> page = source->Clone();
        if (!page)
            continue;
        page->SetId(source->GetId());
        AddPage(std::move(page));
    }
    if (other._cur_index < _pages.size()) {
        _cur_index = other._cur_index;
        _cur_page = _pages[_cur_index];
        _cur_page->InstantOpen();
    }
}

CGuiPageControl::~CGuiPageControl() = default;

void CGuiPageControl::AddPage(std::shared_ptr<CGuiDialog> page)
{
    page->SetMadeBySibling(true);
    page->InstantClose();
    _page_ids[page->GetId()] = _pages.size();
    _pages.push_back(std::move(page));
}

void CGuiPageControl::Init(const CXmlNode& node)
{
    const CXmlNodeList pages = node.SelectNodes("Page");
    for (std::size_t i = 0; i < pages.GetLength(); ++i) {
        auto page = std::make_shared<CGuiDialog>(pages[i], GetEventReceiver(), view_closed);
        if (GetLeft() != 0.0f || GetTop() != 0.0f)
            page->MoveTo(GetLeft(), GetTop());
        AddPage(std::move(page));
    }
    if (_pages.empty()) {
        // Content without pages: an empty control rather than a stopped program.
        if (kernel::log.available())
            kernel::log->Error("Page control '%s' in '%s': no Page elements.", GetId().c_str(),
                node.GetDocumentName().c_str());
        return;
    }
    _cur_page = _pages.front();
    _cur_page->InstantOpen();
    _cur_index = 0;
    if (GetContainer())
        DoAttach();
}

void CGuiPageControl::SelectPage(unsigned long index)
{
    if (index >= _pages.size() || index == _cur_index)
        return;
    if (_cur_page)
        _cur_page->Close();
    _cur_index = index;
    _cur_page = _pages[index];
    _cur_page->Open();
}

unsigned long CGuiPageControl::GetPageIndex(const std::string& id) const
{
    const auto found = _page_ids.find(id);
    return found == _page_ids.end() ? no_page : found->second;
}

void CGuiPageControl::SelectNextPage(bool cycle)
{
    if (cycle) {
        unsigned long next = _cur_index + 1;
        if (next >= _pages.size())
            next = 0;
        SelectPage(next);
        return;
    }
    if (_pages.empty() || _cur_index + 1 >= _pages.size())
        return;
    SelectPage(_cur_index + 1);
}

void CGuiPageControl::SelectPrevPage(bool cycle)
{
    if (cycle) {
        unsigned long previous = _cur_index - 1;
        if (previous >= _pages.size())
            previous = _pages.empty() ? 0 : _pages.size() - 1;
        SelectPage(previous);
        return;
    }
    if (_pages.empty() || _cur_index == 0 || _cur_index >= _pages.size())
        return;
    SelectPage(_cur_index - 1);
}

std::shared_ptr<CGuiDialog> CGuiPageControl::GetPage(unsigned long index) const
{
    return index < _pages.size() ? _pages[index] : nullptr;
}

void CGuiPageControl::DoAttach()
{
    for (const std::shared_ptr<CGuiDialog>& page : _pages)
        page->AttachToContainer(GetContainer());
}

void CGuiPageControl::DoDetach()
{
    for (const std::shared_ptr<CGuiDialog>& page : _pages)
        page->DetachFromContainer();
}

void CGuiPageControl::DoOpen()
{
    if (_cur_page)
        _cur_page->Open();
}

void CGuiPageControl::DoClose()
{
    if (_cur_page)
        _cur_page->Close();
}

void CGuiPageControl::DoEnable()
{
    for (const std::shared_ptr<CGuiDialog>& page : _pages)
        page->Enable();
}

void CGuiPageControl::DoDisable()
{
    for (const std::shared_ptr<CGuiDialog>& page : _pages)
        page->Disable();
}

void CGuiPageControl::DoSetModal()
{
    for (const std::shared_ptr<CGuiDialog>& page : _pages)
        page->SetModal(IsModal());
}

std::shared_ptr<AWidget> CGuiPageControl::DoClone() const
{
    return std::make_shared<CGuiPageControl>(*this);
}

} // namespace quarn
