// The help dialog's pages and page buttons.
#include "quarn/gui/gui_page_control.h"
#include "velmora/scenes/common/help_dialog.h"
#include "xml_dialog_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Builds the dialog's XML with the given number of pages, named from page_0. Zero leaves out the
// whole page control, not just its pages, which is the case the last test needs.
std::string Help(int pages)
{
    std::string xml = R"(<HelpDialog id="ID_HELP">
    <Control type="GLYPH" id="ID_PREV_PAGE" kind="arrow_left" left="0" top="0"/>
    <Control type="GLYPH" id="ID_NEXT_PAGE" kind="arrow_right" left="40" top="0"/>
    <Control type="BUTTON" id="ID_BACK" kind="0" left="100" top="0"/>)";
    if (pages > 0) {
        xml += R"(<Control type="PAGECONTROL" id="ID_PAGES">)";
        for (int i = 0; i < pages; ++i)
            xml += "<Page id=\"page_" + std::to_string(i) + "\"/>";
        xml += "</Control>";
    }
    return xml + "</HelpDialog>";
}

class HelpDialog : public quarn::test::XmlDialogRig {
protected:
    // The page shown and which page buttons are enabled, as "1 <>" ('-' for a
    // disabled one).
    static std::string State(const CHelpDialog& dialog)
    {
        // The cast gives null when there is no page control, so this helper is only for dialogs
        // built with at least one page.
        const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(dialog.FindWidget("ID_PAGES"));
        // The left side is already a string, so the chosen characters are appended as text and not
        // added as numbers.
        return std::to_string(pages->GetPageIndex()) + " "
            + (dialog.FindWidget("ID_PREV_PAGE")->IsEnabled() ? '<' : '-')
            + (dialog.FindWidget("ID_NEXT_PAGE")->IsEnabled() ? '>' : '-');
    }
};

TEST_F(HelpDialog, PageButtonsTurnThePagesAndStopAtTheEnds)
{
    // Clicks are replayed from left to right on a fresh dialog. For "nnpp" the page goes 0, 1, 2,
    // 1, 0, and the previous button is disabled again at the end. A single page disables both
    // buttons as soon as the dialog opens.
    const struct {
        int pages;
        const char* clicks; // p previous, n next
        const char* after;
    } cases[] = {
        { 1, "", "0 --" },
        { 3, "", "0 ->" },
        { 3, "n", "1 <>" },
        { 3, "nn", "2 <-" },
        { 3, "nnpp", "0 ->" },
        { 2, "n", "1 <-" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, clicks '" + c.clicks + "'");
        const auto dialog = Make<CHelpDialog>(Help(c.pages), "HelpDialog");
        dialog->InstantOpen();
        for (const char* click = c.clicks; *click; ++click)
            Click(*dialog, *click == 'n' ? "ID_NEXT_PAGE" : "ID_PREV_PAGE");
        EXPECT_EQ(State(*dialog), c.after);
        EXPECT_EQ(dialog->GetResult(), 0) << "page buttons set no code";
    }
}

TEST_F(HelpDialog, EveryOpeningStartsOnTheFirstPage)
{
    const auto dialog = Make<CHelpDialog>(Help(3), "HelpDialog");
    dialog->InstantOpen();
    Click(*dialog, "ID_NEXT_PAGE");
    Click(*dialog, "ID_NEXT_PAGE");
    // Back leaves the dialog on its third page with result 4. The second opening must return to
    // page 0 and also refresh the buttons, so the state reads "0 ->" and not "2 <-".
    Click(*dialog, "ID_BACK");
    EXPECT_EQ(dialog->GetResult(), 4);
    dialog->InstantClose();
    dialog->InstantOpen();
    EXPECT_EQ(State(*dialog), "0 ->");
}

TEST_F(HelpDialog, WithoutPagesThePageButtonsKeepTheirState)
{
    const auto dialog = Make<CHelpDialog>(Help(0), "HelpDialog");
    // Disabled by hand before opening, so that the two buttons differ. Code that set them without
    // any pages would change at least one, whichever value it chose for both.
    dialog->FindWidget("ID_NEXT_PAGE")->Disable();
    dialog->InstantOpen();
    Click(*dialog, "ID_PREV_PAGE");
    EXPECT_TRUE(dialog->FindWidget("ID_PREV_PAGE")->IsEnabled());
    EXPECT_FALSE(dialog->FindWidget("ID_NEXT_PAGE")->IsEnabled());
    Click(*dialog, "ID_BACK");
    EXPECT_EQ(dialog->GetResult(), 4);
}

} // namespace
