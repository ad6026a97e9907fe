// The adventure's lost-level dialogs: the lives left, the extra-time offer, the
// game over by epoch and the second chance's lives, on the real engine.
#include "panel_engine.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/scenes/game/dialogs/adventure_buy_extra_time_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_lives_left_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_misericorde_dialog.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Both pages carry a label under the same id, so a reader has to go through the current page to
// get the one on show. The transformation gives the dialog an opening that takes time: after Open
// it stays in view_opening until that ends, and the tap test needs this state.
const char* const k_lives = R"(<AdventureLivesLeftDialog id="ID_LIVES">
    <Control type="PAGECONTROL" id="ID_PAGES" left="0" top="0">
        <Page id="LIVES"><Control type="LABEL" id="ID_LIVES_LEFT" string="indicator_count" style="text" left="0" top="0"/></Page>
        <Page id="LAST_LIFE"><Control type="LABEL" id="ID_LIVES_LEFT" string="indicator_count" style="text" left="0" top="40"/></Page>
    </Control>
    <Transformation center="512 384">
        <TransformNode alpha_factor="0" frames_to_next="12"/>
        <TransformNode/>
    </Transformation>
</AdventureLivesLeftDialog>)";

// The money page has the time label too; the dialog's own one comes first.
const char* const k_extra_time = R"(<AdventureBuyExtraTimeDialog id="ID_TIME">
    <Control type="LABEL" id="ID_ADD_TIME" string="indicator_count" style="text" left="0" top="0"/>
    <Control type="PAGECONTROL" id="ID_PAGES" left="0" top="0">
        <Page id="MONEY">
            <Control type="LABEL" id="ID_PRICE_LABEL" string="indicator_count" style="text" left="0" top="40"/>
            <Control type="LABEL" id="ID_ADD_TIME" string="indicator_count" style="text" left="0" top="80"/>
        </Page>
        <Page id="STUFF"><Control type="LABEL" id="ID_PRICE_LABEL" string="indicator_count" style="text" left="0" top="40"/></Page>
        <Page id="FOOD"><Control type="LABEL" id="ID_PRICE_LABEL" string="indicator_count" style="text" left="0" top="40"/></Page>
    </Control>
</AdventureBuyExtraTimeDialog>)";

// Only the pages have the time label.
const char* const k_extra_time_in_pages = R"(<AdventureBuyExtraTimeDialog id="ID_TIME">
    <Control type="PAGECONTROL" id="ID_PAGES" left="0" top="0">
        <Page id="MONEY">
            <Control type="LABEL" id="ID_PRICE_LABEL" string="indicator_count" style="text" left="0" top="40"/>
            <Control type="LABEL" id="ID_ADD_TIME" string="indicator_count" style="text" left="0" top="80"/>
        </Page>
    </Control>
</AdventureBuyExtraTimeDialog>)";

// Builds empty pages whose index equals the number in their id: a count of 7 gives EPOCH_0 to
// EPOCH_6, and 0 gives an empty string.
std::string Pages(int count)
{
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += "<Page id=\"EPOCH_" + std::to_string(i) + "\"/>";
    return xml;
}

// Seven pages make epoch 6 the last one with a page and 7 the first without; the epoch test's last
// rows depend on this count.
const std::string k_game_over = R"(<AdventureGameOverDialog id="ID_OVER">
    <Control type="PAGECONTROL" id="ID_PAGES" left="0" top="0">)"
    + Pages(7) + R"(</Control>
    <Control type="BUTTON" id="ID_OK" kind="0" left="0" top="100"/>
</AdventureGameOverDialog>)";

// Accepts a page as well as a whole dialog, so a caller can narrow the search to one page when an
// id occurs on several. A missing label gives "(none)", which stays distinct from a label that
// shows an empty text.
std::string Shown(const quarn::CGuiDialog& in, const char* id)
{
    const auto label = in.GetWidget<quarn::CGuiLabel>(id);
    if (!label)
        return "(none)";
    label->GetLabel().GetBound();
    return label->GetLabel().GetFormattedText().str();
}

class AdventureOutcomeDialogs : public quarn::test::PanelEngine {
protected:
    void SetLives(int lives)
    {
        // The call takes a change, not a total, so the difference is passed: with 3 lives held and
        // 1 wanted it adds -2.
        data::user->IncreaseResource(RT_LIVES, lives - data::user->GetResource(RT_LIVES));
        ASSERT_EQ(data::user->GetResource(RT_LIVES), lives);
    }
};

TEST_F(AdventureOutcomeDialogs, TheLivesLeftShowOnTheirPage)
{
    const auto dialog
        = std::make_shared<CAdventureLivesLeftDialog>(Node(k_lives, "AdventureLivesLeftDialog"), nullptr);
    const auto pages = dialog->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    const struct {
        int lives;
        // Two or more lives belong on page 0; both 1 and 0 belong on page 1.
        unsigned long page;
    } cases[] = { { 3, 0 }, { 2, 0 }, { 1, 1 }, { 0, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        SetLives(c.lives);
        // One dialog serves all the rows, so it is closed first and each Open has to choose the
        // page and fill the label again.
        dialog->InstantClose();
        dialog->Open();
        EXPECT_EQ(pages->GetPageIndex(), c.page);
        EXPECT_EQ(Shown(*pages->GetCurrentPage(), "ID_LIVES_LEFT"), std::to_string(c.lives));
    }
}

// A tap released on the dialog, as the input gives it.
class TappedLivesLeft : public CAdventureLivesLeftDialog {
public:
    using CAdventureLivesLeftDialog::CAdventureLivesLeftDialog;
    // Calls the release handler directly, so the test needs neither a pointer position nor a
    // preceding press.
    void Tap() { DoReleaseMainButton(); }
};

TEST_F(AdventureOutcomeDialogs, TheLivesLeftAnswerATapOnlyOnceOpen)
{
    const auto dialog = std::make_shared<TappedLivesLeft>(Node(k_lives, "AdventureLivesLeftDialog"), nullptr);
    SetLives(2);
    dialog->Open();
    // Without a running opening the first tap would already be answered, and the test could not
    // tell the two states apart.
    ASSERT_EQ(dialog->GetViewState(), quarn::view_opening) << "its opening runs";
    dialog->Tap();
    EXPECT_EQ(dialog->GetResult(), 0);
    dialog->FinishOpening();
    dialog->Tap();
    EXPECT_EQ(dialog->GetResult(), 2);
}

TEST_F(AdventureOutcomeDialogs, TheExtraTimeOfferShowsTimeAndPriceOnTheResourcesPage)
{
    const struct {
        const char* name;
        const char* xml;
        float time;
        int price;
        // For money, stuff and food the page index is the resource less one. 0 and 4 have no page,
        // so money's page stays and still shows the price.
        unsigned long resource;
        unsigned long page; // shown afterwards (money's page before)
        // The time is cut to whole seconds, not rounded: 29.9 shows as "29".
        std::string own_time; // the dialog's own time label
        // Empty means that the page's label must not show the time.
        std::string page_time; // the money page's time label
    } cases[] = {
        { "money", k_extra_time, 30.0f, 200, RT_MONEY, 0, "30", "" },
        { "food, 29.9 s", k_extra_time, 29.9f, 450, RT_FOOD, 2, "29", "" },
        { "stuff", k_extra_time, 60.0f, 75, RT_STUFF, 1, "60", "" },
        { "no resource", k_extra_time, 30.0f, 10, 0, 0, "30", "" },
        { "past food", k_extra_time, 30.0f, 10, 4, 0, "30", "" },
        { "time only in the page", k_extra_time_in_pages, 45.5f, 300, RT_MONEY, 0, "(none)", "45" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each row starts on money's page; a shared one would carry the stuff
        // page into the "no resource" row.
        const auto dialog = std::make_shared<CAdventureBuyExtraTimeDialog>(
            Node(c.xml, "AdventureBuyExtraTimeDialog"), nullptr);
        const auto pages = dialog->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
        // Taken by index because the food and stuff rows turn to another page, while money's time
        // label still has to be checked.
        const auto money = pages->GetPage(0);
        dialog->Init(c.time, c.price, c.resource);
        EXPECT_EQ(pages->GetPageIndex(), c.page);
        EXPECT_EQ(Shown(*pages->GetCurrentPage(), "ID_PRICE_LABEL"), std::to_string(c.price));
        if (c.own_time != "(none)") {
            EXPECT_EQ(Shown(*dialog, "ID_ADD_TIME"), c.own_time);
        }
        if (money->FindWidget("ID_ADD_TIME")) {
            const auto label = money->GetWidget<quarn::CGuiLabel>("ID_ADD_TIME");
            label->GetLabel().GetBound();
            const std::string shown = label->GetLabel().GetFormattedText().str();
            if (c.page_time.empty()) {
                // Searches for the digits instead of comparing the whole text, so the row does not
                // depend on what an unfilled label displays.
                EXPECT_EQ(shown.find(std::to_string(static_cast<int>(c.time))), std::string::npos)
                    << "only the dialog's own label shows it";
            } else {
                EXPECT_EQ(shown, c.page_time);
            }
        }
        // The offer keeps the values as given: 29.9 stays unrounded behind a label of "29", and a
        // resource of 0 or 4 is stored although it turned no page.
        EXPECT_FLOAT_EQ(dialog->_time, c.time);
        EXPECT_EQ(dialog->_price, c.price);
        EXPECT_EQ(dialog->_resource_type, c.resource);
    }
}

TEST_F(AdventureOutcomeDialogs, TheGameOverShowsThePlayersEpoch)
{
    const auto dialog
        = std::make_shared<CAdventureGameOverDialog>(Node(k_game_over, "AdventureGameOverDialog"), nullptr);
    const auto pages = dialog->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
    const struct {
        std::uint32_t epoch;
        // The order of rows matters: epoch 7 expects page 6 only because the row before left it
        // there.
        unsigned long page;
    } cases[] = { { 2, 2 }, { 0, 0 }, { 6, 6 }, { 7, 6 } }; // past the pages: as it was
    for (const auto& c : cases) {
        SCOPED_TRACE(c.epoch);
        // Set before the dialog opens, since Open is what turns to the epoch's page.
        data::user->_i_epoch = c.epoch;
        dialog->InstantClose();
        dialog->Open();
        EXPECT_EQ(pages->GetPageIndex(), c.page);
    }
}

// The grant sets the lives to the starting number rather than adding to them: fewer are raised to
// it, and start + 4 comes down to it.
TEST_F(AdventureOutcomeDialogs, TheSecondChanceLeavesTheStartingLives)
{
    const int start = data::game::common->_start_lives;
    // Keeps 0 and 1 both below the starting number, so those two rows really test a raise.
    ASSERT_GT(start, 1);
    for (int lives : { 0, 1, start, start + 4 }) {
        SCOPED_TRACE(lives);
        SetLives(lives);
        CAdventureMisericordeDialog::GrantSecondChance();
        EXPECT_EQ(data::user->GetResource(RT_LIVES), start);
    }
}

} // namespace
