// The time panel: its page per mode, its bars, its waterfall, its hint target
// and its two codes, on the real engine.
#include "panel_engine.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_progress_bar.h"
#include "velmora/scenes/game/panels/time_game_panel.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Each page's controls stand apart so that the answers tell which page gave them.
const char* const k_panel = R"(<TimePanel id="ID_TIME_PANEL">
    <Settings time_left_hint_offset="10 -5"/>
    <Control type="PAGECONTROL" id="ID_PAGES" left="0" top="0">
        <Page id="ADV_AND_TRN">
            <Control type="PROGRESSBAR" id="ID_TIME_LEFT" kind="0" left="300" top="40"/>
            <Control type="PROGRESSBAR" id="ID_TIME_LEFT_1" kind="loading" left="300" top="80"/>
            <Control type="EMITTER" id="ID_BNS_TIME_WATER" emitter="sparkle" left="420" top="60"/>
            <Control type="BUTTON" id="ID_HELP" kind="0" left="10" top="700"/>
            <Control type="BUTTON" id="ID_MENU" kind="0" left="210" top="700"/>
        </Page>
        <Page id="BLITZ">
            <Control type="PROGRESSBAR" id="ID_TIME_LEFT" kind="0" left="600" top="20"/>
            <Control type="PROGRESSBAR" id="ID_TIME_LEFT_1" kind="loading" left="600" top="50"/>
            <Control type="EMITTER" id="ID_BNS_TIME_WATER" emitter="sparkle" left="700" top="30"/>
            <Control type="BUTTON" id="ID_HELP" kind="0" left="10" top="650"/>
            <Control type="BUTTON" id="ID_MENU" kind="0" left="210" top="650"/>
        </Page>
    </Control>
</TimePanel>)";

// Builds the panel from the XML above and keeps both of its pages at hand, so a test can compare
// what the panel answers with the controls themselves. The panel is left unopened, because one
// test needs it that way and the others open it or call it directly.
class TimeGamePanel : public quarn::test::PanelEngine {
protected:
    void SetUp() override
    {
        // This override replaces the base set-up, so it has to call it, and first: the panel is
        // built on the engine prepared there.
        PanelEngine::SetUp();
        panel = std::make_shared<CTimeGamePanel>(Node(k_panel, "TimePanel"), nullptr);
        pages = panel->GetWidget<quarn::CGuiPageControl>("ID_PAGES");
        // The checks in this method are assertions because the lines after them use the pointers,
        // here to look up both pages.
        ASSERT_NE(pages, nullptr);
        standard = pages->GetPage(pages->GetPageIndex("ADV_AND_TRN"));
        blitz = pages->GetPage(pages->GetPageIndex("BLITZ"));
        ASSERT_NE(standard, nullptr);
        ASSERT_NE(blitz, nullptr);
    }
    // Both pages use the same control ids, so a bar is looked up on a given page; asking the panel
    // would not tell which page answered.
    static std::shared_ptr<quarn::CGuiProgressBar> Bar(const quarn::CGuiDialog& page, const char* id)
    {
        return page.GetWidget<quarn::CGuiProgressBar>(id);
    }
    static std::shared_ptr<quarn::CGuiEmitter> Water(const quarn::CGuiDialog& page)
    {
        return page.GetWidget<quarn::CGuiEmitter>("ID_BNS_TIME_WATER");
    }

    std::shared_ptr<CTimeGamePanel> panel;
    std::shared_ptr<quarn::CGuiPageControl> pages;
    std::shared_ptr<quarn::CGuiDialog> standard;
    std::shared_ptr<quarn::CGuiDialog> blitz;
};

TEST_F(TimeGamePanel, BeforeItFirstOpensItAnswersFromTheStandardPage)
{
    // No page has been chosen by an opening yet, and the panel must still give a usable one.
    EXPECT_EQ(panel->GetCurrentPage(), standard);
    // This is the place of the standard page's emitter, not of its bars.
    const auto at = panel->GetTimeIndicatorPos();
    EXPECT_FLOAT_EQ(at.x, 420.0f);
    EXPECT_FLOAT_EQ(at.y, 60.0f);
    // The first bar stands at 300, 40 and the offset from the settings is 10, -5, which gives 310,
    // 35. Both points of the target are the same.
    const HintTarget target = panel->GetHintTarget();
    EXPECT_FLOAT_EQ(target.first.x, 310.0f);
    EXPECT_FLOAT_EQ(target.first.y, 35.0f);
    EXPECT_FLOAT_EQ(target.second.x, 310.0f);
    EXPECT_FLOAT_EQ(target.second.y, 35.0f);
    // The waterfalls start stopped; a request before the opening reaches the standard one.
    EXPECT_FALSE(panel->IsTimeWaterFallAlive());
    panel->StartTimeWaterFall();
    EXPECT_TRUE(Water(*standard)->IsAlive());
    EXPECT_FALSE(Water(*blitz)->IsAlive());
    panel->StopTimeWaterFall();
    EXPECT_FALSE(panel->IsTimeWaterFallAlive());
}

TEST_F(TimeGamePanel, OpeningShowsThePageOfTheCurrentMode)
{
    // The three modes other than blitz share the standard page. For blitz the emitter stands at
    // 700 and the bar at 600, 20, so the hint point with its offset is 610, 15.
    const struct {
        int mode;
        const char* page;
        float water_x;
        float hint_x;
        float hint_y;
    } cases[] = {
        { GM_ADVENTURE, "ADV_AND_TRN", 420.0f, 310.0f, 35.0f },
        { GM_BLITZ, "BLITZ", 700.0f, 610.0f, 15.0f },
        { GM_TOURNEY, "ADV_AND_TRN", 420.0f, 310.0f, 35.0f },
        { GM_EXTRAS, "ADV_AND_TRN", 420.0f, 310.0f, 35.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        data::user->SetGameMode(c.mode, c.mode == GM_BLITZ ? 1 : 0);
        // The mode is set first and the panel is then closed and opened, so that it is the opening
        // that has to bring up the right page, also when another one was shown before.
        panel->InstantClose();
        panel->InstantOpen();
        ASSERT_NE(pages->GetCurrentPage(), nullptr);
        EXPECT_EQ(pages->GetCurrentPage()->GetId(), c.page);
        EXPECT_EQ(panel->GetCurrentPage(), pages->GetCurrentPage());
        EXPECT_FLOAT_EQ(panel->GetTimeIndicatorPos().x, c.water_x);
        EXPECT_FLOAT_EQ(panel->GetHintTarget().first.x, c.hint_x);
        EXPECT_FLOAT_EQ(panel->GetHintTarget().second.y, c.hint_y);
        panel->StartTimeWaterFall();
        EXPECT_TRUE(panel->IsTimeWaterFallAlive());
        // Only the emitter of the shown page may run; the other page has one under the same id.
        EXPECT_EQ(Water(*blitz)->IsAlive(), c.mode == GM_BLITZ);
        panel->StopTimeWaterFall();
        // Both are checked after the stop, since an emitter left running on the hidden page would
        // not show in the panel's own answer.
        EXPECT_FALSE(Water(*standard)->IsAlive());
        EXPECT_FALSE(Water(*blitz)->IsAlive());
    }
}

TEST_F(TimeGamePanel, TheRateReachesBothBarsOfBothPages)
{
    // A rate is held between 0 and 1 and becomes a target out of 100: 0.25 gives 25, 1.5 gives 100
    // and -0.5 gives 0.
    const struct {
        float rate;
        bool smooth;
        float target;
    } cases[]
        = { { 0.25f, false, 25.0f }, { 1.5f, false, 100.0f }, { -0.5f, false, 0.0f }, { 0.6f, true, 60.0f } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // Puts every bar back to empty without smoothing. The smooth case needs this, because its
        // bar must start below 60 to be seen on its way there.
        panel->SetTimeRate(0.0f, false);
        panel->SetTimeRate(c.rate, c.smooth);
        // The hidden page has to follow too, so that it shows the right time if a later opening
        // brings it up.
        for (const auto& page : { standard, blitz }) {
            for (const char* id : { "ID_TIME_LEFT", "ID_TIME_LEFT_1" }) {
                SCOPED_TRACE(page->GetId() + " " + id);
                const auto bar = Bar(*page, id);
                ASSERT_NE(bar, nullptr);
                // The target is set at once in both manners; only the shown value differs.
                EXPECT_FLOAT_EQ(bar->GetTarget(), c.target);
                // Without smoothing the bar jumps; smoothly, one with a fill speed moves there.
                if (!c.smooth) {
                    EXPECT_FLOAT_EQ(bar->GetValue(), c.target);
                } else if (std::string(id) == "ID_TIME_LEFT") {
                    // No update has run since the rate was set, so the bar must still be short of
                    // 60.
                    EXPECT_LT(bar->GetValue(), c.target);
                }
            }
        }
    }
}

TEST_F(TimeGamePanel, HelpAndMenuReportTheirCodesOthersNothing)
{
    for (const auto& page : { standard, blitz }) {
        const struct {
            const char* id;
            int code;
        } cases[] = { { "ID_HELP", 4 }, { "ID_MENU", 5 }, { "ID_TIME_LEFT", 0 } };
        for (const auto& c : cases) {
            SCOPED_TRACE(page->GetId() + " " + c.id);
            // Without clearing, the code of the control clicked before would remain, and the bar
            // that reports nothing would seem to answer 5.
            panel->ClearResult();
            // The control is taken from the page in hand, so the buttons of the page not shown are
            // tried as well.
            panel->OnControlClick(page->GetWidget<quarn::CGuiControl>(c.id).get());
            EXPECT_EQ(panel->GetResult(), c.code);
        }
    }
}

TEST_F(TimeGamePanel, WithoutItsPagesItAnswersZeroAndDoesNothing)
{
    // The node has neither settings nor controls, so the lookups for the pages find nothing. The
    // calls below must then do nothing or answer zero, even after an opening.
    const auto bare
        = std::make_shared<CTimeGamePanel>(Node("<TimePanel id=\"ID_BARE\"/>", "TimePanel"), nullptr);
    bare->InstantOpen();
    bare->SetTimeRate(0.5f, true);
    bare->StartTimeWaterFall();
    EXPECT_FALSE(bare->IsTimeWaterFallAlive());
    EXPECT_FLOAT_EQ(bare->GetTimeIndicatorPos().x, 0.0f);
    EXPECT_FLOAT_EQ(bare->GetHintTarget().first.y, 0.0f);
}

} // namespace
