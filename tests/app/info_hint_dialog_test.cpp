// The paged hints: the page shown, the social part of a trophy's page, the codes.
#include "quarn/gui/gui_page_control.h"
#include "velmora/scenes/common/info_hint_dialog.h"
#include "xml_dialog_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Builds a hint dialog from XML, moves it between its pages and reads back which social page is
// current. The helpers find widgets by id and cast them, so the ids in these strings have to match
// the ones the tests ask for. The same fragment goes into page p1 and, on request, into the dialog
// itself; two controls then share one id, and the container a search starts from decides which is
// meant.
const char* const k_social = R"(<Control type="PAGECONTROL" id="ID_FACEBOOK_PAGES">
    <Page id="none"/><Page id="post_trophy"><Control type="BUTTON" id="ID_FACEBOOK" kind="0" left="0" top="0"/></Page>
</Control>)";

// Page 1 holds its own social part; with outer, the dialog holds one too.
std::string Hint(bool outer)
{
    return std::string(R"(<InfoHintDialog id="ID_HINT"><Control type="PAGECONTROL" id="ID_HINTS">)")
        + "<Page id=\"p0\"/><Page id=\"p1\">" + k_social + "</Page><Page id=\"p2\"/></Control>"
        + (outer ? k_social : "")
        + R"(<Control type="BUTTON" id="ID_OK" kind="ok" left="0" top="100"/></InfoHintDialog>)";
}

class InfoHintDialog : public quarn::test::XmlDialogRig {
protected:
    static std::shared_ptr<quarn::CGuiPageControl> Hints(const CInfoHintDialog& dialog)
    {
        return dialog.GetWidget<quarn::CGuiPageControl>("ID_HINTS");
    }
    static std::string Social(const quarn::AWidgetContainer& in)
    {
        // A missing control and one of another type both end as a null pointer here. The brackets
        // in "(none)" keep that answer apart from the real page id "none".
        const auto social
            = std::dynamic_pointer_cast<quarn::CGuiPageControl>(in.FindWidget("ID_FACEBOOK_PAGES"));
        return social ? social->GetCurrentPage()->GetId() : "(none)";
    }
};

TEST_F(InfoHintDialog, SetPageShowsTheHintAndOffersThePostWhereThePageHasOne)
{
    const auto dialog = Make<CInfoHintDialog>(Hint(false), "InfoHintDialog");
    const auto hints = Hints(*dialog);
    dialog->SetPage(1);
    EXPECT_EQ(hints->GetPageIndex(), 1u);
    EXPECT_EQ(Social(*hints->GetCurrentPage()), "post_trophy");
    dialog->SetPage(7);
    EXPECT_EQ(hints->GetPageIndex(), 1u) << "a page out of range leaves the page";
    dialog->SetPage(2);
    EXPECT_EQ(hints->GetPageIndex(), 2u);
}

TEST_F(InfoHintDialog, APageWithoutASocialPartTurnsTheDialogsOwn)
{
    const auto dialog = Make<CInfoHintDialog>(Hint(true), "InfoHintDialog");
    dialog->SetPage(2);
    EXPECT_EQ(Social(*dialog), "post_trophy");
    EXPECT_EQ(Social(*Hints(*dialog)->GetPage(1)), "none") << "not the one of another page";
}

TEST_F(InfoHintDialog, OkReportsTwoAndThePostFour)
{
    const auto dialog = Make<CInfoHintDialog>(Hint(false), "InfoHintDialog");
    dialog->InstantOpen();
    dialog->SetPage(1);
    Click(*dialog, "ID_OK");
    EXPECT_EQ(dialog->GetResult(), 2);
    const auto page = Hints(*dialog)->GetCurrentPage();
    const auto social
        = std::dynamic_pointer_cast<quarn::CGuiPageControl>(page->FindWidget("ID_FACEBOOK_PAGES"));
    // The button belongs to the current page of the nested control, so that page goes along with
    // the id. The dialog still holds 2 from the OK click, so a 4 afterwards can come from this
    // click alone.
    Click(*dialog, "ID_FACEBOOK", social->GetCurrentPage().get());
    EXPECT_EQ(dialog->GetResult(), 4);
    EXPECT_FALSE(dialog->IsClosed()) << "the hint never closes itself";
}

} // namespace
