// The social reward dialog's page, amount and icon by the reward, and its OK.
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "velmora/scenes/common/facebook_reward_dialog.h"
#include "xml_dialog_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Checks how a reward's type and amount choose the page, text and icon of the dialog, and what its
// OK button reports. The layout is assembled from strings, with this helper producing an icon page
// control of the requested number of empty pages, numbered from zero so that a page's index
// matches its id. Tests call Tune on a dialog and read the result through the fixture's helpers,
// which look only inside the page currently shown, because the same widget ids repeat on the
// bonus, resource and score pages.
std::string Icons(int count)
{
    std::string xml = R"(<Control type="PAGECONTROL" id="ID_ICON">)";
    for (int i = 0; i < count; ++i)
        xml += "<Page id=\"icon_" + std::to_string(i) + "\"/>";
    return xml + "</Control>";
}

// Nine bonus icons and five resource icons; the score page has no amount label.
const std::string k_reward = R"(<FacebookRewardDialog id="ID_REWARD">
    <Control type="PAGECONTROL" id="ID_PAGES">
        <Page id="bonus">)"
    + Icons(9)
    + R"(<Control type="LABEL" id="ID_VALUE" string="indicator_count" style="text" left="0" top="0"/></Page>
        <Page id="resource">)"
    + Icons(5)
    + R"(<Control type="LABEL" id="ID_VALUE" string="indicator_count" style="text" left="0" top="0"/></Page>
        <Page id="score"><Control type="LABEL" id="ID_VALUE" string="indicator_count" style="text" left="0" top="0"/></Page>
    </Control>
    <Control type="BUTTON" id="ID_OK" kind="ok" left="0" top="100"/>
</FacebookRewardDialog>)";

class FacebookRewardDialog : public quarn::test::XmlDialogRig {
protected:
    // The page must be fetched again after each Tune, since a different reward can switch the
    // current one.
    static std::shared_ptr<quarn::CGuiDialog> Page(const CFacebookRewardDialog& dialog)
    {
        return dialog.GetWidget<quarn::CGuiPageControl>("ID_PAGES")->GetCurrentPage();
    }
    static std::string Value(const quarn::CGuiDialog& page)
    {
        const auto label = page.GetWidget<quarn::CGuiLabel>("ID_VALUE");
        label->GetLabel().GetBound();
        return label->GetLabel().GetFormattedText().str();
    }
    // A missing ID_ICON makes the cast give null, reported as -1, so the score page can share the
    // table with pages that have icons.
    static long Icon(const quarn::CGuiDialog& page)
    {
        const auto icon = std::dynamic_pointer_cast<quarn::CGuiPageControl>(page.FindWidget("ID_ICON"));
        return icon ? static_cast<long>(icon->GetPageIndex()) : -1;
    }
};

TEST_F(FacebookRewardDialog, ShowsThePageAmountAndIconOfTheReward)
{
    // Icons are counted separately within each page: RT_BONUS_FIRST and RT_MONEY both give 0,
    // while RT_LAST_CHANCE gives 8, the last of nine bonus icons, and RT_LIVES gives 4, the last
    // of five resource icons.
    const struct {
        ResourceType type;
        int amount;
        const char* page;
        long icon; // -1: the page has none
    } cases[] = {
        { 12, 2, "bonus", 2 }, // the fireball
        { RT_BONUS_FIRST, 1, "bonus", 0 },
        { RT_LAST_CHANCE, 1, "bonus", 8 },
        { RT_SCORE, 500, "score", -1 },
        { RT_FOOD, 30, "resource", 2 },
        { RT_MONEY, 200, "resource", 0 },
        { RT_LIVES, 1, "resource", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A new dialog for each case keeps an icon chosen for one reward from carrying over to the
        // next.
        const auto dialog = Make<CFacebookRewardDialog>(k_reward, "FacebookRewardDialog");
        dialog->Tune(c.type, c.amount);
        const auto page = Page(*dialog);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetId(), c.page);
        EXPECT_EQ(Value(*page), std::to_string(c.amount));
        EXPECT_EQ(Icon(*page), c.icon);
    }
}

TEST_F(FacebookRewardDialog, ATypeWithoutAnIconLeavesTheIconAsItWas)
{
    const auto dialog = Make<CFacebookRewardDialog>(k_reward, "FacebookRewardDialog");
    // RT_STUFF moves the icon to index 1, which gives the later calls a known icon to leave alone.
    // Type 8 still selects the resource page but has no icon there, and RT_NONE must not disturb
    // the icon either.
    dialog->Tune(RT_STUFF, 10);
    dialog->Tune(8, 10); // past the five resource icons
    EXPECT_EQ(Page(*dialog)->GetId(), "resource");
    EXPECT_EQ(Icon(*Page(*dialog)), 1);
    dialog->Tune(RT_NONE, 10);
    EXPECT_EQ(Icon(*Page(*dialog)), 1);
}

TEST_F(FacebookRewardDialog, OkReportsTwoAndCloses)
{
    const auto dialog = Make<CFacebookRewardDialog>(k_reward, "FacebookRewardDialog");
    // The dialog is opened first so that the final IsClosed check shows the effect of the click
    // and not the state it was built in.
    dialog->InstantOpen();
    Click(*dialog, "ID_OK");
    EXPECT_EQ(dialog->GetResult(), 2);
    EXPECT_TRUE(dialog->IsClosed()) << "without a transformation it closes at once";
}

} // namespace
