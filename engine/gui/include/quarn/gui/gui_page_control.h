#pragma once

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quarn {

class CGuiDialog;

// A set of pages ("PAGECONTROL"), each a dialog built from a Page child, of which
// exactly one is open. The pages are widgets of the page control's container:
// attaching it attaches them; it draws nothing itself and is never hit.
class CGuiPageControl : public CGuiControl, public GuiControlCreator<CGuiPageControl> {
public:
    static constexpr unsigned long no_page = std::numeric_limits<unsigned long>::max();

    CGuiPageControl(const CXmlNode& node, IGuiEventReceiver* receiver);
    // Every page cloned under its id, the same page shown; attached to nothing.
    CGuiPageControl(const CGuiPageControl& other);
    ~CGuiPageControl() override;

    // Closes the shown page and opens that one; an index out of range or the
    // shown one changes nothing.
    void SelectPage(unsigned long index);
    void SelectPage(const std::string& id) { SelectPage(GetPageIndex(id)); }
    // no_page when no page has the id.
    unsigned long GetPageIndex(const std::string& id) const;
    void SelectNextPage(bool cycle);
    void SelectPrevPage(bool cycle);
    // Empty for an index out of range.
    std::shared_ptr<CGuiDialog> GetPage(unsigned long index) const;
    const std::shared_ptr<CGuiDialog>& GetCurrentPage() const { return _cur_page; }
    unsigned long GetPageIndex() const { return _cur_index; }
    std::size_t GetPageCount() const { return _pages.size(); }

protected:
    void Init(const CXmlNode& node);

    bool DoMove(float&, float&) override { return true; }
    bool DoContains(float, float) const override { return false; }
    void DoAttach() override;
    void DoDetach() override;
    void DoOpen() override;
    void DoClose() override;
    void DoEnable() override;
    void DoDisable() override;
    void DoSetModal() override;
    bool DoUpdate(float) override { return false; }
    void DoRender() override { }
    std::shared_ptr<AWidget> DoClone() const override;

private:
    void AddPage(std::shared_ptr<CGuiDialog> page);

    std::vector<std::shared_ptr<CGuiDialog>> _pages;
    std::map<std::string, unsigned long> _page_ids;
    std::shared_ptr<CGuiDialog> _cur_page;
    unsigned long _cur_index = no_page;
};

} // namespace quarn
