/*
 * Drives page controls through selection, closing, disabling and cloning, first alone and then
 * inside a dialog that is copied whole. A page control puts its pages beside itself in the
 * container, so a page is reachable both from the control and from the dialog. The first fixture
 * reads the open pages back as a string of digits. The second loads a dialog from XML through the
 * registered control kinds and checks that its copy shares no receivers or selection with the
 * source.
 */
#include "controls_rig.h"
#include "quarn/gui/gui_button_group.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/gui/gui_glyph.h"
#include "quarn/gui/gui_page_control.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

// The id "b" stands at index 1 and again at index 3, which gives the look-up by id a duplicate to
// resolve. The text in at lands among the Control's attributes.
std::string Pages(const std::string& at)
{
    return "<Control type='PAGECONTROL' id='P' " + at
        + "><Page id='a'/><Page id='b'/><Page id='c'/><Page id='b'/></Control>";
}

class PageControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        pages = std::make_shared<CGuiPageControl>(Xml(Pages(""), "Control"), nullptr);
        pages->AttachToContainer(&dialog);
    }
    // Detaches the widgets while the dialog, the journal and the registry slots still exist; the
    // members are destroyed after this.
    void TearDown() override { dialog.DetachAllWidgets(); }
    // Which pages are open, as a string of 0 and 1.
    std::string Open() const
    {
        std::string open;
        for (unsigned long i = 0; i < pages->GetPageCount(); ++i)
            open += pages->GetPage(i)->IsClosed() ? '0' : '1';
        return open;
    }
    // Must stay above the dialog, which keeps a reference to rig.journal and so has to be
    // destroyed first.
    ControlsRig rig;
    TestContainer dialog { rig.journal, "dialog" };
    std::shared_ptr<CGuiPageControl> pages;
};

TEST_F(PageControl, ExactlyOnePageIsOpenAndStepsCycleOrStopAtTheEnds)
{
    EXPECT_EQ(Open(), "1000");
    EXPECT_EQ(dialog.GetWidgets().size(), 5u) << "the pages are the control's siblings";
    // The rows form one walk, each starting where the last ended, so their order matters. From
    // page 0, "prev" stays and "prev_cycle" wraps to 3; from 3, "next" stays and "next_cycle"
    // wraps to 0. Selecting the open page again, or index 9 of four pages, changes nothing.
    const struct {
        const char* step;
        const char* open;
    } steps[] = { { "prev", "1000" }, { "prev_cycle", "0001" }, { "next", "0001" }, { "next_cycle", "1000" },
        { "next", "0100" }, { "select_c", "0010" }, { "select_c", "0010" }, { "select_9", "0010" } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const std::string step = s.step;
        if (step == "prev")
            pages->SelectPrevPage(false);
        else if (step == "prev_cycle")
            pages->SelectPrevPage(true);
        else if (step == "next")
            pages->SelectNextPage(false);
        else if (step == "next_cycle")
            pages->SelectNextPage(true);
        else if (step == "select_c")
            pages->SelectPage("c");
        else
            pages->SelectPage(9ul);
        EXPECT_EQ(Open(), s.open);
    }
    EXPECT_EQ(pages->GetPageIndex("b"), 3ul) << "the later page of an id";
    EXPECT_EQ(pages->GetPageIndex("z"), CGuiPageControl::no_page);
    // Four pages have indices 0 to 3, so 4 is the first one past the end and gives null.
    EXPECT_FALSE(pages->GetPage(4));
}

TEST_F(PageControl, ClosingDisablingAndCopying)
{
    pages->SelectPage(2ul);
    // Closing the control closes the selected page too, but keeps its index 2, which Open then
    // uses to show that page again.
    pages->Close();
    EXPECT_EQ(Open(), "0000");
    pages->Open();
    EXPECT_EQ(Open(), "0010") << "the selection survives";
    pages->Disable();
    EXPECT_FALSE(pages->GetPage(0)->IsEnabled()) << "hidden pages too";
    const auto copy = std::dynamic_pointer_cast<CGuiPageControl>(pages->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPageIndex(), 2ul);
    // The clone builds pages of its own; a shared page would open and close for both controls.
    EXPECT_NE(copy->GetPage(2), pages->GetPage(2));
    EXPECT_TRUE(copy->GetPage(2)->IsOpen());
    EXPECT_EQ(copy->GetPage(3)->GetId(), "b");
}

TEST_F(PageControl, PagesTakeThePositionOfAControlNotAtTheOrigin)
{
    // This control is never attached to a container, so the page has its position from
    // construction alone.
    const auto placed = std::make_shared<CGuiPageControl>(
        Xml("<Control type='PAGECONTROL' id='Q' left='10' top='20'><Page id='a'/></Control>", "Control"),
        nullptr);
    EXPECT_EQ(placed->GetPage(0)->GetLeft(), 10.0f);
    EXPECT_EQ(placed->GetPage(0)->GetTop(), 20.0f);
}

TEST_F(PageControl, WithoutPagesItIsLoggedAndEmpty)
{
    const auto empty
        = std::make_shared<CGuiPageControl>(Xml("<Control type='PAGECONTROL' id='E'/>", "Control"), nullptr);
    EXPECT_TRUE(rig.log.Contains("Page control 'E' in 'test.xml': no Page elements."));
    // Stepping with wrap-around must cope with a page count of zero, where there is no index to
    // wrap to.
    empty->SelectNextPage(true);
    empty->SelectPrevPage(true);
    EXPECT_FALSE(empty->GetCurrentPage());
}

// A dialog of its own controls, a two-page control with a control on each page
// and a button group of two items, loaded through the control kinds.
class DialogCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        kinds.glyphs["radio"].mode = button_radio;
        kinds.glyphs["radio"].normal_sprite = "radio";
        for (const char* caption : { "x", "y" })
            rig.locale.AddString(caption, caption);
    }
    // The children that are open, by id ("-" for none).
    static std::string OpenIds(const AWidgetContainer& box)
    {
        std::string ids;
        for (const auto& child : box.GetWidgets()) {
            if (!child->IsClosed())
                ids += (ids.empty() ? "" : " ") + (child->GetId().empty() ? "-" : child->GetId());
        }
        return ids;
    }

    ControlsRig rig;
    FakeGuiCache kinds;
    // Declared after kinds, whose address it holds, so that the slot is released before the object
    // it points to is destroyed.
    ScopedSlot<engine::rm::layer, IGuiCache> _kinds_slot { engine::rm::gui_cache, &kinds };
    ControlKinds control_kinds;
};

TEST_F(DialogCopy, EachPageAndItemIsCopiedOnceAndEveryCopiedControlReportsToTheCopy)
{
    CGuiDialog source(Xml("<D><Control type='PAGECONTROL' id='P'>"
                          "<Page id='a'><Control type='TEST' id='ON_A'/></Page>"
                          "<Page id='b'><Control type='TEST' id='ON_B'/></Page></Control>"
                          "<Control type='BUTTONGROUP' id='G' glyph_kind='radio'>"
                          "<Item caption='x'/><Item caption='y'/></Control></D>",
                          "D"),
        nullptr, view_open);
    // The two TEST controls are not counted here, since they belong to the pages and not to the
    // dialog.
    ASSERT_EQ(source.GetWidgets().size(), 6u) << "the page control, its two pages, the group, its two items";
    const std::shared_ptr<CGuiDialog> copy = source.Clone();
    ASSERT_TRUE(copy);
    // Pages and items are children of the dialog and also held by their page control or group.
    // Copying them by both routes would give more than six widgets.
    EXPECT_EQ(copy->GetWidgets().size(), source.GetWidgets().size());
    EXPECT_EQ(OpenIds(*copy), OpenIds(source));

    const auto pages = copy->GetWidget<CGuiPageControl>("P");
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->GetPageCount(), 2ul);
    for (unsigned long i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::shared_ptr<CGuiDialog> page = pages->GetPage(i);
        EXPECT_EQ(page->GetContainer(), copy.get());
        ASSERT_EQ(page->GetWidgets().size(), 1u);
        const auto* control = dynamic_cast<const CGuiControl*>(page->GetWidgets()[0].get());
        ASSERT_TRUE(control);
        // A control on a page reports to the dialog around the page, not to the page. After
        // copying, that must be the new dialog, or its events would reach the source.
        EXPECT_EQ(control->GetEventReceiver(), copy.get());
    }

    const auto group = copy->GetWidget<CGuiButtonGroup>("G");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetEventReceiver(), copy.get());
    ASSERT_EQ(group->GetItems().size(), 2u);
    for (const CGuiButtonGroup::Item& item : group->GetItems()) {
        SCOPED_TRACE(item.caption);
        // Buttons report to their group, which reports to the dialog, yet their container is the
        // dialog itself. The two links are therefore checked apart.
        EXPECT_EQ(item.button->GetEventReceiver(), group.get());
        EXPECT_EQ(item.button->GetContainer(), copy.get());
    }
    // A press on a copied item selects it in the copy, not in the source.
    group->OnButtonLock(group->GetItems()[1].button.get());
    EXPECT_EQ(group->GetSelectedItemCaption(), "y");
    // A group left pointing at the source's buttons or state would show a selected key here.
    EXPECT_EQ(source.GetWidget<CGuiButtonGroup>("G")->GetSelectedItemKey(), CGuiButtonGroup::no_key);
}

} // namespace
} // namespace quarn::test
