// The game-complete dialog: its OK button's results, the crossing from the
// greetings to the credits, and the credits' scroll and fading bands.
#include "city_engine.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/objects/label.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/xml/xml_file.h"
#include "velmora/scenes/shop/alpha_scroller.h"
#include "velmora/scenes/shop/game_complete_dialog.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using quarn::test::CityEngine;

// Credit lines 20 high; the window between the bands runs from 200 to 500.
std::string Dialog(const std::string& settings)
{
    return R"(<GameCompleteDialog id="ID_GAME_COMPLETE">
        <Settings )"
        + settings + R"( credits_top_alpha_rect="0 100 1024 100" credits_bottom_alpha_rect="0 500 1024 100"/>
        <CrossEmitter alias="sparkle_burst" pos="512 384"/>
        <Control type="PAGECONTROL" id="ID_GREETINGS">
            <Page id="greetings"><Control type="LABEL" id="ID_TEXT" string="game_title" style="text" left="0" top="300" width="200" height="20"/></Page>
        </Control>
        <Control type="PAGECONTROL" id="ID_OVER_CREDITS">
            <Page id="over">
                <Control type="PAGECONTROL" id="ID_CREDITS">
                    <Page id="credits">
                        <Control type="LABEL" id="ID_LINE_1" string="game_title" style="text" left="0" top="290" width="200" height="20"/>
                        <Control type="LABEL" id="ID_LINE_2" string="game_title" style="text" left="0" top="540" width="200" height="20"/>
                    </Page>
                </Control>
            </Page>
        </Control>
        <Control type="AREA" id="ID_OK" left="400" top="600" width="200" height="50"/>
        <Control type="AREA" id="ID_OTHER" left="0" top="600" width="200" height="50"/>
    </GameCompleteDialog>)";
}

class GameComplete : public CityEngine {
protected:
    // Hands out the dialog already opened, so a test starts in ST_GREETINGS with no crossing under
    // way. The settings have to be a run of XML attributes, since they are pasted in as they are.
    std::shared_ptr<CGameCompleteDialog> Make(const std::string& settings)
    {
        auto dialog = std::make_shared<CGameCompleteDialog>(Node(Dialog(settings), "GameCompleteDialog"));
        dialog->Open();
        return dialog;
    }
    // Calls the dialog's click handler directly, with no pointer input and no frame, so the effect
    // can be checked on the next line. The id has to name a control the dialog holds.
    static void Click(CGameCompleteDialog& dialog, const char* id)
    {
        dialog.OnControlClick(dialog.GetWidget<quarn::CGuiControl>(id).get());
    }
    static quarn::AWidget& Line(CGameCompleteDialog& dialog, const char* id)
    {
        return *dialog.GetCredits()->FindWidget(id);
    }
};

// A wait of 0.2 s and a fade of 0.5 s end the crossing 700 ms after OK. At 40 units a second a
// scroll of 800 takes 20 s; the minus sign moves the credits up.
const char* const k_timed = "stage_cross_time=\"0.5\" cross_delay=\"0.2\" cross_sound=\"credits_fanfare\" "
                            "credits_speed=\"-40\" credits_scroll_height=\"800\"";

TEST_F(GameComplete, OkStartsTheCrossingAndOnlyAfterItGivesTheResult)
{
    const auto dialog = Make(k_timed);
    ASSERT_NE(dialog->GetCredits(), nullptr);
    // A control other than OK must leave the stage alone; a handler that ignored which control was
    // clicked would fail here.
    Click(*dialog, "ID_OTHER");
    EXPECT_EQ(dialog->GetStage(), CGameCompleteDialog::ST_GREETINGS);
    Click(*dialog, "ID_OK");
    EXPECT_TRUE(dialog->IsCrossing());
    EXPECT_EQ(dialog->GetStage(), CGameCompleteDialog::ST_WAITING);
    // The sound comes with the click itself, before a frame is stepped, and just once.
    EXPECT_EQ(_media.played, std::vector<std::string> { "credits_fanfare" });
    Click(*dialog, "ID_OK");
    EXPECT_EQ(dialog->GetResult(), 0) << "ignored while crossing";
    // 20 frames of 50 ms give 1000 ms to a crossing of 700, so one that never ends fails the
    // assertion below instead of hanging the test.
    for (int frame = 0; frame < 20 && dialog->IsCrossing(); ++frame)
        Step(*dialog, 50);
    ASSERT_FALSE(dialog->IsCrossing());
    Click(*dialog, "ID_OK");
    EXPECT_EQ(dialog->GetResult(), CGameCompleteDialog::k_result_done);
}

TEST_F(GameComplete, TheCrossingWaitsThenFadesThePagesOverEachOther)
{
    struct Moment {
        std::uint32_t at_ms;
        int stage;
        bool crossing;
        float progress;
    };
    // Times count from the click. The wait ends at 200, the fade is half run at 450, (450 - 200) /
    // 500, and the crossing ends at 700. The last row expects 0.9, the value of the frame at 650,
    // (650 - 200) / 500, because the ending frame leaves the progress as it was. The stage stays
    // ST_FADING too, so it is IsCrossing that tells the end.
    const Moment moments[] = {
        { 100, CGameCompleteDialog::ST_WAITING, true, 0.0f },
        { 200, CGameCompleteDialog::ST_FADING, true, 0.0f },
        { 450, CGameCompleteDialog::ST_FADING, true, 0.5f },
        { 700, CGameCompleteDialog::ST_FADING, false, 0.9f },
    };
    const auto dialog = Make(k_timed);
    Click(*dialog, "ID_OK");
    std::uint32_t at = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at_ms);
        // The clock carries over from row to row, so each row steps only the time since the one
        // before: 2, 2, 5 and 5 frames. A new row needs a multiple of 50, later than the row above
        // it.
        for (; at < m.at_ms; at += 50)
            Step(*dialog, 50);
        EXPECT_EQ(dialog->GetStage(), m.stage);
        EXPECT_EQ(dialog->IsCrossing(), m.crossing);
        EXPECT_NEAR(dialog->GetCrossProgress(), m.progress, 0.01f);
    }
    EXPECT_EQ(dialog->FindWidget("ID_GREETINGS"), dialog->GetWidget("ID_GREETINGS")) << "attached again";
}

TEST_F(GameComplete, WithoutDelaysTheCrossingTakesTwoFrames)
{
    const auto dialog = Make("credits_speed=\"-40\" credits_scroll_height=\"800\"");
    Click(*dialog, "ID_OK");
    // With neither a delay nor a fade time set, the first frame ends the wait and the second ends
    // the fade. The scroll test below steps the same two frames to get past the crossing.
    Step(*dialog, 16);
    EXPECT_EQ(dialog->GetStage(), CGameCompleteDialog::ST_FADING);
    EXPECT_TRUE(dialog->IsCrossing());
    Step(*dialog, 16);
    EXPECT_FALSE(dialog->IsCrossing());
    // No frame fell inside the fade, so the progress is still at its start; as in the timed
    // crossing, the end does not push it to 1.
    EXPECT_FLOAT_EQ(dialog->GetCrossProgress(), 0.0f);
}

TEST_F(GameComplete, TheCreditsScrollTheirLengthAndStartAgainFromTheTop)
{
    const auto dialog = Make("credits_speed=\"-40\" credits_scroll_height=\"800\"");
    quarn::AWidgetContainer& credits = *dialog->GetCredits();
    // Taken before the first frame, as every later position is measured from it.
    const float top = credits.GetTop();
    Click(*dialog, "ID_OK");
    Step(*dialog, 16);
    Step(*dialog, 16);
    ASSERT_FALSE(dialog->IsCrossing());
    Step(*dialog, 1000);
    // One second at 40 a second. The tolerance also proves that the two crossing frames did not
    // scroll: a single 16 ms frame would have moved the credits by 0.64.
    EXPECT_NEAR(credits.GetTop(), top - 40.0f, 0.01f);
    // 18 more seconds make 19 in all, 760 of the 800 units, which is the last whole second before
    // the scroll wraps.
    for (int second = 1; second < 19; ++second)
        Step(*dialog, 1000);
    EXPECT_NEAR(credits.GetTop(), top - 760.0f, 0.01f);
    Step(*dialog, 1000);
    EXPECT_NEAR(credits.GetTop(), top, 0.01f) << "its length run, it starts again";
    // Half a second moves it 20 units, so the second round runs at the same speed from the same
    // top.
    Step(*dialog, 500);
    EXPECT_NEAR(credits.GetTop(), top - 20.0f, 0.01f);
    // A new opening puts the credits back and the greetings first.
    dialog->Close();
    // Reopened in mid-scroll, 20 units up, so a position left over from the last showing would be
    // seen. The reference to the credits taken above has to stay good across the closing.
    dialog->Open();
    EXPECT_FLOAT_EQ(credits.GetTop(), top);
    EXPECT_EQ(dialog->GetStage(), CGameCompleteDialog::ST_GREETINGS);
}

// The bands of the scroller by a line's centre, on a container of its own.
TEST_F(GameComplete, CreditLinesFadeByWhereTheirCentresStand)
{
    // The loaded values are put on the label before the scroller starts; alpha and shade are what
    // its first update should leave. They are compared only in rows where the line stays open.
    struct Case {
        const char* name;
        float centre; // the line is 20 high
        std::uint32_t loaded; // text alpha
        std::uint32_t loaded_shade;
        bool open;
        std::uint32_t alpha;
        std::uint32_t shade;
    };
    // In a band the loaded alpha is scaled by how far the centre is from the outer edge: at 150
    // that is (150 - 100) / 100, so 200 becomes 100 and the shade 100 becomes 50. In the window
    // the alpha goes to 255 and the shade grows in the same ratio, 100 * 255 / 200, cut to 127. A
    // loaded alpha of 0 gives no ratio, so the shade keeps its 90. A centre exactly on an outer
    // edge, 100 or 600, already counts as outside.
    const Case cases[] = {
        { "between the bands", 300, 200, 100, true, 255, 127 },
        { "half into the upper band", 150, 200, 100, true, 100, 50 },
        { "half into the lower band", 550, 128, 64, true, 64, 32 },
        { "above the upper band", 90, 255, 255, false, 0, 0 },
        { "on the lower band's outer edge", 600, 255, 255, false, 0, 0 },
        { "upper band's outer edge", 100, 255, 255, false, 0, 0 },
        { "loaded invisible, in the window", 300, 0, 90, true, 255, 90 },
        { "loaded invisible, in a band", 150, 0, 90, false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a page of its own, so no alpha or closed state left by one row reaches
        // the next.
        quarn::CGuiDialog page(Node("<Page/>", "Page"), nullptr, quarn::view_open);
        const auto line = std::make_shared<quarn::CGuiLabel>(
            Node(
                "<Control type=\"LABEL\" id=\"ID_LINE\" string=\"game_title\" style=\"fps\" left=\"0\" top=\""
                    + std::to_string(static_cast<int>(c.centre) - 10) + "\" width=\"200\" height=\"20\"/>",
                "Control"),
            &page);
        page.AttachWidget(line);
        // Both alphas have to be set before Start, which records the page's widgets along with
        // their alpha; set later, they would not be the loaded values the fade works from.
        line->GetLabel().SetAlpha(c.loaded);
        line->GetLabel().SetShadeAlpha(c.loaded_shade);
        CAlphaScroller scroller;
        // A speed of 0 keeps the line where the case put it. The rectangles are given by their
        // edges: left, top, right, bottom.
        scroller.Start(&page, 0.0f, 100.0f, { 0, 100, 1024, 200 }, { 0, 500, 1024, 600 });
        // An update of no time still applies the bands, so the fade can be checked without any
        // scrolling.
        scroller.Update(0.0f);
        EXPECT_EQ(!line->IsClosed(), c.open);
        if (!c.open)
            continue;
        // Alpha is the top byte of the packed colour, for the text and its shadow alike.
        EXPECT_EQ(line->GetLabel().GetColor() >> 24, c.alpha);
        EXPECT_EQ(line->GetLabel().GetStyle().shadow_color >> 24, c.shade);
    }
}

TEST_F(GameComplete, OnlyImagesAndLabelsAreFaded)
{
    quarn::CGuiDialog page(Node(R"(<Page>
        <Control type="LABEL" id="ID_LINE" string="game_title" style="text" left="0" top="290" width="200" height="20"/>
        <Control type="IMAGE" id="ID_PICTURE" sprite="chip_red" left="0" top="40" width="64" height="64"/>
        <Control type="AREA" id="ID_AREA" left="0" top="0" width="10" height="10"/>
    </Page>)",
                               "Page"),
        nullptr, quarn::view_open);
    CAlphaScroller scroller;
    scroller.Start(&page, 0.0f, 100.0f, { 0, 100, 1024, 200 }, { 0, 500, 1024, 600 });
    // Asserted before the entries are indexed. Three controls are on the page, so the area was
    // passed over, and the two kept stand in page order.
    ASSERT_EQ(scroller.GetWidgets().size(), 2u);
    EXPECT_EQ(scroller.GetWidgets()[0].kind, CAlphaScroller::WK_LABEL);
    EXPECT_EQ(scroller.GetWidgets()[1].kind, CAlphaScroller::WK_IMAGE);
    EXPECT_EQ(scroller.GetWidgets()[1].alpha, 255u);
    scroller.Update(0.0f);
    // The picture runs from 40 to 104, so its centre is at 72, beyond the upper band's outer edge
    // at 100.
    EXPECT_TRUE(page.FindWidget("ID_PICTURE")->IsClosed()) << "above the window";
    // Its centre at 5 is above the window as well, so it would be closed if the scroller handled
    // it.
    EXPECT_FALSE(page.FindWidget("ID_AREA")->IsClosed()) << "left alone";
}

TEST_F(GameComplete, WithoutBandsEveryLineIsClosed)
{
    quarn::CGuiDialog page(Node(R"(<Page>
        <Control type="LABEL" id="ID_LINE" string="game_title" style="text" left="0" top="290" width="200" height="20"/>
    </Page>)",
                               "Page"),
        nullptr, quarn::view_open);
    CAlphaScroller scroller;
    // With empty rectangles there is no window for a centre to stand in. This line, centred at
    // 300, is open between real bands, so a caller that wants credits seen has to pass both.
    scroller.Start(&page, -40.0f, 800.0f, {}, {});
    scroller.Update(0.0f);
    EXPECT_TRUE(page.FindWidget("ID_LINE")->IsClosed());
}

// The shipped dialog builds with every control it looks up, and its burst and
// fanfare exist where the shop shows it.
TEST_F(GameComplete, TheShippedDialogNamesOnlyWhatExists)
{
    // The scripts in use are switched off first, so that the emitter looked up below has to come
    // from the shop's own script.
    quarn::engine::particles::magic->OffScripts();
    quarn::engine::particles::magic->UseScript("settings/particles_shop.xml");
    // Counted after the particle script is loaded and before the dialog is built, so the
    // comparison at the end covers the building, the crossing and the scroll, but not the set-up.
    const unsigned before = Problems();
    const quarn::CXmlFile file("settings/scenes/shop/shop.xml", quarn::CXmlFile::file_name);
    const quarn::CXmlNode node
        = file.SelectFirstNode("Shop").SelectFirstNode("Dialogs").SelectFirstNode("GameCompleteDialog");
    const auto dialog = std::make_shared<CGameCompleteDialog>(node);
    ASSERT_NE(dialog->GetCredits(), nullptr);
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    EXPECT_TRUE(quarn::engine::particles::magic->HasEmitter(
        node.SelectFirstNode("CrossEmitter").GetAttrAsString("alias", "")));
    EXPECT_TRUE(
        quarn::engine::rm::sound_cache->Get(settings.GetAttrAsString("cross_sound", "").c_str(), nullptr));
    dialog->Open();
    Click(*dialog, "ID_OK");
    // Allows up to 5 s, since the crossing's length comes from the shipped settings; the loop
    // stops as soon as it is over.
    for (int frame = 0; frame < 100 && dialog->IsCrossing(); ++frame)
        Step(*dialog, 50);
    EXPECT_FALSE(dialog->IsCrossing());
    // The first line, below the window at first, is among the credits shown
    // once the scroll has brought it up.
    quarn::AWidget& first = *dialog->GetCredits()->GetWidgets().front();
    EXPECT_TRUE(first.IsClosed());
    // Whole-second steps are enough here: only the line's being open after 6 s is checked, so
    // changed speeds or positions in the shipped settings can call for another count.
    for (int second = 0; second < 6; ++second)
        Step(*dialog, 1000);
    EXPECT_FALSE(first.IsClosed());
    EXPECT_EQ(Problems(), before) << "nothing logged as missing";
}

} // namespace
