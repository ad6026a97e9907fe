// The game's own control kinds: registered by type name, built from XML, and
// what they do and report.
#include "app_engine.h"
#include "quarn/core/app_time.h"
#include "quarn/gui/controls.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/particles/magic.h"
#include "quarn/xml/xml_file.h"
#include "velmora/widgets/controls/gui_area.h"
#include "velmora/widgets/controls/gui_beam.h"
#include "velmora/widgets/controls/gui_progress_emitter.h"
#include "velmora/widgets/controls/gui_time_winder.h"
#include "velmora/widgets/controls/gui_trophy.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Turns each callback into a line of text in one shared list, so a test can compare the kinds of
// event and their order in a single check. Only the control's id is copied, so the list stays
// usable after the control is gone.
class Receiver : public quarn::IGuiEventReceiver {
public:
    void OnControlDown(quarn::CGuiControl* c) override { events.push_back("down " + c->GetId()); }
    void OnControlUp(quarn::CGuiControl* c) override { events.push_back("up " + c->GetId()); }
    void OnControlMouseEnter(quarn::CGuiControl* c) override { events.push_back("enter " + c->GetId()); }
    void OnControlMouseLeave(quarn::CGuiControl* c) override { events.push_back("leave " + c->GetId()); }
    void OnControlDownAux(quarn::CGuiControl* c, quarn::btn::ButtonType b) override
    {
        // The button is written as its enum number, which is why the expected texts read "down aux
        // 1".
        events.push_back("down aux " + std::to_string(b) + " " + c->GetId());
    }
    void OnControlUpAux(quarn::CGuiControl* c, quarn::btn::ButtonType b) override
    {
        events.push_back("up aux " + std::to_string(b) + " " + c->GetId());
    }
    std::vector<std::string> events;
};

// The hooks the widget's input step calls, reachable from the test.
class TestArea : public CGuiArea {
public:
    using CGuiArea::CGuiArea;
    using CGuiArea::DoPressMainButton;
    using CGuiArea::DoReleaseMainButton;
};

// The same for a trophy's hooks for the other button. Nothing is overridden, so the tests run the
// control's own code.
class TestTrophy : public CGuiTrophy {
public:
    using CGuiTrophy::CGuiTrophy;
    using CGuiTrophy::DoPressOtherButton;
    using CGuiTrophy::DoReleaseOtherButton;
};

// The %s is filled in by Trophy() below, not by a printf call. The enabled_delay of 0.5 stands for
// 500 ms on the application clock, and no disappear time is given, so the disabled picture goes at
// once.
const char* const k_trophy = R"(<Control type="TROPHY" id="ID_CUP" left="100" top="200" hint_offset="10 -20">
    <Sprites enabled="chip_yellow" disabled="chip_blue" hover_enabled="selection" hover_disabled="selection"/>
    <Appear emitter="%s" offset="32 32" sound="chime" enabled_delay="0.5"/></Control>)";

class GameControls : public quarn::test::AppEngine {
protected:
    void SetUp() override
    {
        AppEngine::SetUp();
        // A fixed start for the delays measured on the application clock: a trophy acquired now,
        // with its delay of 0.5 s, is due at 1500. It is set after the base class's own set-up so
        // that nothing there can move it.
        quarn::app_time::set(1000);
    }
    // Parses the text and returns its root, which has to be a Control element. The document is
    // kept in the fixture, so the nodes handed out can be used for the whole test; held by
    // pointer, it stays in place when the list grows.
    quarn::CXmlNode Node(const std::string& xml)
    {
        _documents.push_back(std::make_unique<quarn::CXmlFile>(xml.c_str(), quarn::CXmlFile::xml_text));
        return _documents.back()->SelectFirstNode("Control");
    }
    // An empty name builds a trophy whose appearance has no emitter. With a real name the test has
    // to load the particle script before the trophy appears.
    quarn::CXmlNode Trophy(const std::string& emitter)
    {
        std::string xml = k_trophy;
        xml.replace(xml.find("%s"), 2, emitter);
        return Node(xml);
    }

    // A member rather than a local, so it outlives the controls in the test bodies that hold its
    // address.
    Receiver receiver;
    std::vector<std::unique_ptr<quarn::CXmlFile>> _documents;
};

TEST_F(GameControls, TheKindsAreRegisteredByTheirTypeNames)
{
    // The trophy's text is used here with its %s still in place, which does no harm as the control
    // is only built and never made to appear.
    const struct {
        const char* xml;
        bool trophy;
    } cases[] = { { "<Control type=\"AREA\" id=\"ID_A\" width=\"10\" height=\"10\"/>", false },
        { k_trophy, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // Create hands over a bare pointer that the caller has to delete, hence the unique_ptr.
        std::unique_ptr<quarn::CGuiControl> control(quarn::engine::controls->Create(Node(c.xml), &receiver));
        ASSERT_NE(control, nullptr);
        // Both casts are checked for each row, so two names registered to the same kind, or
        // swapped, would fail.
        EXPECT_EQ(dynamic_cast<CGuiTrophy*>(control.get()) != nullptr, c.trophy);
        EXPECT_EQ(dynamic_cast<CGuiArea*>(control.get()) != nullptr, !c.trophy);
    }
}

TEST_F(GameControls, ATimeWinderShowsItsSecondsAsAClock)
{
    std::unique_ptr<quarn::CGuiControl> control(quarn::engine::controls->Create(
        Node("<Control type=\"TIMEWINDER\" id=\"ID_TIME\" style=\"text\" left=\"10\" top=\"10\"/>"),
        &receiver));
    auto* winder = dynamic_cast<CGuiTimeWinder*>(control.get());
    ASSERT_NE(winder, nullptr);
    // Fractions are cut, not rounded: 59.9 shows 59. The rows at 3600 and 7322, which is 2 h 2 min
    // 2 s, make sure that the count does not start again at the full hour.
    const struct {
        float value;
        int shown;
    } cases[] = { { 59.9f, 59 }, { 3599.0f, 3599 }, { 3600.0f, 3600 }, { 7322.0f, 7322 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        winder->SetValue(quarn::core::param(c.value), false, true);
        EXPECT_EQ(winder->GetShownSeconds(), c.shown);
    }
}

TEST_F(GameControls, ABeamFadesInWhileItsEmitterTravelsThenFinishes)
{
    // Loaded before the beam appears, as its emitter is made from this script by name.
    quarn::engine::particles::magic->UseScript("settings/particles.xml");
    std::unique_ptr<quarn::CGuiControl> control(quarn::engine::controls->Create(
        Node(R"(<Control type="BEAM" id="ID_BEAM" sprite="chip_red" left="0" top="0" visible="false">
            <Appear emitter="sparkle" offset="10 10" time="1" start_pos="0 0" end_pos="100 0"/></Control>)"),
        &receiver));
    auto* beam = dynamic_cast<CGuiBeam*>(control.get());
    ASSERT_NE(beam, nullptr);
    beam->Appear(true, true);
    ASSERT_NE(beam->GetEmitter(), nullptr);
    EXPECT_TRUE(beam->IsAppearing());
    // Half of the 1 s travel from 0 to 100 gives 50, and the offset adds 10.
    beam->Update(0.5f);
    EXPECT_NEAR(beam->GetEmitter()->GetX(), 60.0f, 0.01f) << "half-way from start to end, plus the offset";
    // 1.1 s have now passed, more than the travel takes. The position is held at the end, 100 plus
    // the offset of 10, where unchecked motion would give 120.
    beam->Update(0.6f);
    EXPECT_NEAR(beam->GetEmitter()->GetX(), 110.0f, 0.01f) << "no further than the end";
    beam->FinishAppearEffects();
    EXPECT_FALSE(beam->IsAppearing());
    beam->Appear(false, false);
}

TEST_F(GameControls, AProgressEmitterFillsItsGaugeAsFarAsTheBar)
{
    // The gauge names its bar by id, so both have to be in the same dialog.
    const quarn::CXmlNode node = Node(R"(<Control type="DIALOG" id="ID_GAUGE_DIALOG">
        <Control type="PROGRESSBAR" id="ID_BAR" kind="0" left="0" top="0"/>
        <Control type="PROGRESSEMITTER" id="ID_GAUGE" emitter="sparkle" left="100" top="50" width="41" height="200"
            progress_bar_id="ID_BAR"/></Control>)");
    auto dialog = std::make_shared<quarn::CGuiDialog>(node, nullptr, quarn::view_open);
    const auto gauge = std::dynamic_pointer_cast<CGuiProgressEmitter>(dialog->FindWidget("ID_GAUGE"));
    const auto bar = std::dynamic_pointer_cast<quarn::CGuiProgressBar>(dialog->FindWidget("ID_BAR"));
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(gauge->DesignModeGetDesc(&node), "emitter");
    // A value of 1 in a range of 0 to 4 gives the fill of 0.25 expected below.
    bar->SetMinMax(0.0f, 4.0f);
    bar->SetValue(1.0f, false);
    // The gauge is placed and takes its fill from the bar during an update, so a change to the bar
    // is seen only after the next one.
    dialog->Update(0.016f);
    ASSERT_TRUE(gauge->IsPlaced());
    // Half of the width 41 is cut to 20, so left is 100 + 20; rounding or keeping the half would
    // miss it. The top is 50 plus the height of 200.
    EXPECT_FLOAT_EQ(gauge->GetLeft(), 120.0f) << "the gauge's bottom centre, half the width cut";
    EXPECT_FLOAT_EQ(gauge->GetTop(), 250.0f);
    EXPECT_FLOAT_EQ(gauge->GetFill(), 0.25f);
    dialog->Render();
    // With minimum and maximum equal, the share would be a division by zero; the gauge has to come
    // out at 0 instead.
    bar->SetMinMax(2.0f, 2.0f);
    dialog->Update(0.016f);
    EXPECT_FLOAT_EQ(gauge->GetFill(), 0.0f) << "an empty range fills nothing";
    dialog->Render();
}

TEST_F(GameControls, AnAreaReportsAPressOnItAndEveryRelease)
{
    TestArea area(
        Node("<Control type=\"AREA\" id=\"ID_A\" left=\"5\" top=\"5\" width=\"50\" height=\"20\"/>"),
        &receiver);
    // The mouse has not entered yet, so this press goes unreported while its release is still
    // sent. That accounts for the lone "up ID_A" at the head of the expected list; a receiver must
    // accept a release with no press before it.
    area.DoPressMainButton(); // the finger slid off: no press
    area.DoReleaseMainButton();
    area.EnterMouse();
    area.DoPressMainButton();
    area.DoReleaseMainButton();
    EXPECT_EQ(
        receiver.events, (std::vector<std::string> { "up ID_A", "enter ID_A", "down ID_A", "up ID_A" }));
    // The rectangle is given by its edges, so right is 5 + 50 and bottom is 5 + 20.
    const quarn::core::rect2<float> rect = area.DesignModeGetRect();
    EXPECT_FLOAT_EQ(rect.right, 55.0f);
    EXPECT_FLOAT_EQ(rect.bottom, 25.0f);
}

TEST_F(GameControls, ATrophyAcquiredAtOnceShowsItsEnabledPicture)
{
    CGuiTrophy trophy(Trophy(""), &receiver);
    EXPECT_EQ(trophy.GetShownPicture(), trophy.GetDisabledPicture());
    // Transparency runs the opposite way to alpha: 1 is invisible and 0 fully shown. The hover
    // picture exists from the start but is not seen until the mouse enters.
    EXPECT_FLOAT_EQ(trophy.GetShownHoverPicture()->GetTransparency(), 1.0f);
    EXPECT_FLOAT_EQ(trophy.GetHintOffset().y, -20.0f);
    // Acquired with true, the trophy skips the appearance and its delay, so the picture is checked
    // without a single update.
    trophy.Acquire(true);
    EXPECT_TRUE(trophy.IsAcquired());
    EXPECT_FALSE(trophy.IsAppearing());
    EXPECT_EQ(trophy.GetShownPicture(), trophy.GetEnabledPicture());
    EXPECT_FLOAT_EQ(trophy.GetEnabledPicture()->GetTransparency(), 0.0f);
    trophy.Acquire(false); // acquired and not appearing: nothing
    EXPECT_FALSE(trophy.IsAppearing());
    // Takes the trophy back, which also returns the shown picture to the disabled one.
    trophy.Disable();
    EXPECT_FALSE(trophy.IsAcquired());
    EXPECT_EQ(trophy.GetShownPicture(), trophy.GetDisabledPicture());
}

TEST_F(GameControls, ATrophyAppearsWithItsEmitterAndRevealsAfterTheDelay)
{
    quarn::engine::particles::magic->UseScript("settings/particles.xml");
    CGuiTrophy trophy(Trophy("sparkle"), &receiver);
    trophy.Acquire(false);
    ASSERT_TRUE(trophy.IsAppearing());
    ASSERT_NE(trophy.GetEmitter(), nullptr);
    // During the delay neither picture is seen: the enabled one is still waiting and the disabled
    // one has already gone.
    EXPECT_FLOAT_EQ(trophy.GetEnabledPicture()->GetTransparency(), 1.0f);
    EXPECT_FLOAT_EQ(trophy.GetDisabledPicture()->GetTransparency(), 1.0f)
        << "no disappear time: gone at once";
    // Time passed to Update does not shorten the delay; the application clock still stands at
    // 1000.
    trophy.Update(0.1f);
    EXPECT_FLOAT_EQ(trophy.GetEnabledPicture()->GetTransparency(), 1.0f);
    // 500 ms after the trophy was acquired, the delay is over. The updates add up to only 0.2 s,
    // so a delay counted in frame time would not have ended.
    quarn::app_time::set(1500);
    trophy.Update(0.1f);
    EXPECT_FLOAT_EQ(trophy.GetEnabledPicture()->GetTransparency(), 0.0f);
    // Acquiring at once while appearing completes the appearance.
    trophy.Acquire(true);
    // The emitter goes within the call itself, but the trophy counts as appearing until its next
    // update.
    EXPECT_EQ(trophy.GetEmitter(), nullptr);
    trophy.Update(0.1f);
    EXPECT_FALSE(trophy.IsAppearing());
}

TEST_F(GameControls, ATrophyWhoseAppearanceHasNoEmitterStillShows)
{
    CGuiTrophy trophy(Trophy(""), &receiver);
    trophy.Acquire(false);
    ASSERT_TRUE(trophy.IsAppearing());
    // The clock has not moved from 1000, so the 0.5 s delay has not run out; with no emitter, one
    // update ends the appearance and shows the picture all the same.
    trophy.Update(0.016f);
    EXPECT_FALSE(trophy.IsAppearing());
    EXPECT_FLOAT_EQ(trophy.GetEnabledPicture()->GetTransparency(), 0.0f);
}

TEST_F(GameControls, ATrophyReportsTheFingerAndTheOtherButton)
{
    TestTrophy trophy(Trophy(""), &receiver);
    trophy.EnterMouse();
    // The hover picture changes in the update after the mouse enters, and one frame is enough to
    // show it in full.
    trophy.Update(0.016f);
    EXPECT_FLOAT_EQ(trophy.GetShownHoverPicture()->GetTransparency(), 0.0f)
        << "the hover picture shows at once";
    trophy.LeaveMouse();
    trophy.DoPressOtherButton();
    trophy.DoReleaseOtherButton();
    EXPECT_EQ(receiver.events,
        (std::vector<std::string> {
            "enter ID_CUP", "leave ID_CUP", "down aux 1 ID_CUP", "up aux 1 ID_CUP" }));
    // The pictures are objects of their own, so moving the control has to carry them along from
    // 100 to 300.
    trophy.MoveTo(300.0f, 310.0f);
    EXPECT_FLOAT_EQ(trophy.GetEnabledPicture()->GetX(), 300.0f);
}

} // namespace
