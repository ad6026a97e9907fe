// The fireworks widget: volleys, replenishing, finishing, kinds and flights,
// on the real engine with the city's particle script.
#include "city_engine.h"
#include "quarn/objects/emitter.h"
#include "velmora/city/firework_effect.h"
#include "velmora/city/fireworks_widget.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using quarn::test::CityEngine;

// Drives the fireworks widget through whole shows by building it from XML, starting it and
// stepping time by hand in milliseconds. The tests then read the list of live fireworks, the open
// and finishing states and the sounds recorded by the engine's media. A show runs from a start
// through flight and burst to an empty list, and the tests cover the branches on that path:
// refilling, finishing early, delayed launches and kinds that cannot launch. The two kinds here
// differ in that only blue names sounds, which lets a test tell from the sounds which kind burst.
const char* const k_kinds = R"(
    <Firework alias="blue" emitter="firework_rocket" expl_alias="firework_burst" flight_sound="rocket_flight"
        explosion_sound="rocket_burst" flight_time="0.5"/>
    <Firework alias="gold" emitter="firework_rocket" expl_alias="salute_burst_gold" flight_time="0.5"/>)";

class Fireworks : public CityEngine {
protected:
    // Attributes are pasted into the element as text, so the default rectangle is added only if
    // the caller gives none; otherwise the attribute would appear twice in one element.
    std::shared_ptr<CFireworksWidget> Make(const std::string& attributes, const std::string& kinds = k_kinds)
    {
        // The test's own rectangle, or a default one.
        const std::string rect
            = attributes.find("dest_rect") == std::string::npos ? "dest_rect=\"100 50 200 100\" " : "";
        const quarn::CXmlNode node
            = Node("<Salute " + rect + attributes + ">" + kinds + "</Salute>", "Salute");
        return std::make_shared<CFireworksWidget>(
            node, 0, quarn::keyboard_none, quarn::mouse_input_none, quarn::view_closed);
    }

    // Updates until no firework is left, at most a minute of frames.
    void RunOut(CFireworksWidget& widget)
    {
        // 1200 frames of 50 ms make 60 seconds. The bound ends the loop even for a widget that
        // keeps replenishing, so callers must still check that the list is empty.
        for (int frame = 0; frame < 1200 && !widget.GetFireworks().empty(); ++frame)
            Step(widget, 50);
    }
};

TEST_F(Fireworks, ReadsTheElementWithItsDefaults)
{
    const auto widget = Make("");
    EXPECT_EQ(widget->GetFireworksCount(), 2);
    // A widget that was never started already counts as finishing and closed, so those states
    // alone do not show that a show has been played.
    EXPECT_TRUE(widget->IsFinishing());
    EXPECT_TRUE(widget->IsClosed());
    ASSERT_EQ(widget->GetDescs().size(), 2u);
    const FireworkDesc& blue = widget->GetDescs()[0];
    EXPECT_EQ(blue.emitter, "firework_rocket");
    EXPECT_EQ(blue.expl_alias, "firework_burst");
    EXPECT_EQ(blue.flight_sound, "rocket_flight");
    EXPECT_FLOAT_EQ(blue.flight_time, 0.5f);
    EXPECT_FLOAT_EQ(blue.expl_forward_time, 0.0f);
    // The attribute holds left, top, width and height, so the right edge is 100 + 200 = 300 and
    // the bottom is 50 + 100 = 150.
    EXPECT_EQ(widget->GetDestRect().right, 300);
    EXPECT_EQ(widget->GetDestRect().bottom, 150);
}

TEST_F(Fireworks, AVolleyIsTheCountForASingleStartAndTwiceItOtherwise)
{
    struct Case {
        const char* name;
        int count;
        int call; // 0 Start(true), 1 Start(false), 2 Restart
        std::size_t launched;
    };
    // Restart launches a double volley just as Start(false) does: a count of 6 gives 12. A count
    // of zero launches nothing, yet the widget still opens and leaves the finishing state.
    const Case cases[] = {
        { "single start, default count", 2, 0, 2 },
        { "double start, default count", 2, 1, 4 },
        { "restart, default count", 2, 2, 4 },
        { "single start of six", 6, 0, 6 },
        { "restart of six", 6, 2, 12 },
        { "no count", 0, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto widget = Make("fireworks_count=\"" + std::to_string(c.count) + "\"");
        if (c.call == 2)
            widget->Restart();
        else
            widget->Start(c.call == 0);
        EXPECT_EQ(widget->GetFireworks().size(), c.launched);
        EXPECT_TRUE(widget->IsOpen());
        EXPECT_FALSE(widget->IsFinishing());
    }
}

TEST_F(Fireworks, AStartWhileFireworksFlyOnlyOpensTheWidget)
{
    const auto widget = Make("fireworks_count=\"3\"");
    widget->Start(true);
    widget->Finish();
    // This first round shows that InstantFinish closes the widget without any Step, and the widget
    // can then be started afresh.
    widget->InstantFinish();
    EXPECT_TRUE(widget->IsClosed());
    widget->Start(true);
    widget->Finish();
    ASSERT_TRUE(widget->IsFinishing());
    // Close hides the widget but keeps its three fireworks. Start(false) on an empty widget would
    // launch six, so a size of 3 afterwards shows that the launch was skipped.
    widget->Close();
    widget->Start(false);
    EXPECT_TRUE(widget->IsOpen());
    EXPECT_EQ(widget->GetFireworks().size(), 3u) << "nothing added";
    EXPECT_TRUE(widget->IsFinishing()) << "unchanged";
}

TEST_F(Fireworks, ARunningWidgetReplenishesWhenFewerThanAThirdRemain)
{
    // A third of 6 is 2, so two remaining fireworks are still enough and a refill is due only when
    // one or none is left.
    const auto widget = Make("fireworks_count=\"6\" max_delay=\"1.5\"");
    widget->Start(true);
    std::size_t fewest = widget->GetFireworks().size();
    bool refilled = false;
    for (int frame = 0; frame < 400; ++frame) {
        const std::size_t before = widget->GetFireworks().size();
        Step(*widget, 50);
        const std::size_t after = widget->GetFireworks().size();
        fewest = std::min(fewest, after);
        // The list must go from below 6 to exactly 6 within one step, which means that a refill
        // tops the volley up at once rather than adding fireworks one by one over several frames.
        refilled = refilled || (after == 6 && before < 6);
    }
    // Sizes are sampled after each step, so a drop to one inside an update goes unseen provided
    // the same update refills the list.
    EXPECT_GE(fewest, 2u) << "never fewer than a third of the volley after an update";
    EXPECT_TRUE(refilled);
    EXPECT_TRUE(widget->IsOpen());
}

TEST_F(Fireworks, ASmallVolleyNeverReplenishesAndTheWidgetClosesWhenItDies)
{
    // With the default count of 2 the integer third is 0, and no number of live fireworks is below
    // that.
    const auto widget = Make("");
    widget->Start(true);
    ASSERT_EQ(widget->GetFireworks().size(), 2u);
    RunOut(*widget);
    EXPECT_TRUE(widget->GetFireworks().empty()) << "2 / 3 is 0: nothing is added";
    EXPECT_TRUE(widget->IsClosed());
}

TEST_F(Fireworks, FinishLetsTheLiveFireworksEndAndThenCloses)
{
    const auto widget = Make("fireworks_count=\"6\"");
    widget->Finish();
    EXPECT_TRUE(widget->IsFinishing()) << "without fireworks nothing changes";
    widget->Start(true);
    widget->Finish();
    EXPECT_TRUE(widget->IsFinishing());
    // One short step shows that finishing does not close the widget while fireworks are still
    // alive; RunOut then lets them end.
    Step(*widget, 50);
    EXPECT_TRUE(widget->IsOpen());
    RunOut(*widget);
    EXPECT_TRUE(widget->GetFireworks().empty());
    EXPECT_TRUE(widget->IsClosed());
}

TEST_F(Fireworks, KindsFollowTheFilterAndAnEmptyRocketEndsALaunch)
{
    struct Case {
        const char* name;
        std::string attributes;
        std::string kinds;
        std::size_t kinds_left;
        std::size_t launched;
    };
    // The default count is 2 and Start(false) doubles it, hence 4 for a usable kind. The last case
    // keeps its description but launches nothing, because a kind without an emitter has no rocket
    // to send up.
    const Case cases[] = {
        { "filter keeps its kind", "firework=\"gold\"", k_kinds, 1, 4 },
        { "filter matching nothing", "firework=\"green\"", k_kinds, 0, 0 },
        { "no kinds at all", "", "", 0, 0 },
        { "a kind without a rocket", "", "<Firework alias=\"dud\" expl_alias=\"firework_burst\"/>", 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto widget = Make(c.attributes, c.kinds);
        EXPECT_EQ(widget->GetDescs().size(), c.kinds_left);
        widget->Start(false);
        EXPECT_EQ(widget->GetFireworks().size(), c.launched);
    }
}

TEST_F(Fireworks, TheWidgetsOwnKindsWinOverTheCommonOnes)
{
    // The common list is passed to both widgets. A bare element borrows it, while an element with
    // kinds of its own ends up with just those two, so the lists are not merged.
    std::vector<FireworkDesc> common(1);
    common[0].alias = "common";
    common[0].emitter = "firework_rocket";
    const quarn::CXmlNode bare = Node("<Salute/>", "Salute");
    const CFireworksWidget borrowing(
        bare, common, 0, quarn::keyboard_none, quarn::mouse_input_none, quarn::view_closed);
    ASSERT_EQ(borrowing.GetDescs().size(), 1u);
    EXPECT_EQ(borrowing.GetDescs()[0].alias, "common");
    const quarn::CXmlNode own = Node(std::string("<Salute>") + k_kinds + "</Salute>", "Salute");
    const CFireworksWidget keeping(
        own, common, 0, quarn::keyboard_none, quarn::mouse_input_none, quarn::view_closed);
    ASSERT_EQ(keeping.GetDescs().size(), 2u);
    EXPECT_EQ(keeping.GetDescs()[0].alias, "blue");
}

TEST_F(Fireworks, RocketsRiseFromBelowTheScreenToTheDestination)
{
    // A destination of no width or height removes any spread in where the rockets end, so exact
    // coordinates can be compared. The start lies at the screen height of 768 plus the vertical
    // offset of 40, which is 808.
    const auto widget = Make("dest_rect=\"300 120 0 0\" start_offset=\"20 40\"");
    widget->Start(true);
    ASSERT_EQ(widget->GetFireworks().size(), 2u);
    for (const auto& firework : widget->GetFireworks()) {
        EXPECT_FLOAT_EQ(firework.rocket->GetY(), 768.0f + 40.0f) << "launched below the screen";
        ASSERT_NE(firework.explosion, nullptr);
        EXPECT_FLOAT_EQ(firework.explosion->GetX(), 300.0f) << "a rectangle of no size is its corner";
        EXPECT_FLOAT_EQ(firework.explosion->GetY(), 120.0f);
    }
    // Half the flight: half way up; at its end the rocket goes and the burst shows.
    Step(*widget, 250);
    // This reference is read only before the next Step; afterwards the firework is looked up
    // again, as an update may alter the list.
    const auto& first = widget->GetFireworks()[0];
    ASSERT_NE(first.rocket, nullptr);
    // After 250 ms of a 500 ms flight the rocket is midway between 808 and 120, at 464.
    EXPECT_NEAR(first.rocket->GetY(), (808.0f + 120.0f) / 2.0f, 1.0f);
    // The total is now 550 ms, past the end of the flight. The rocket pointer is cleared while the
    // explosion stays.
    Step(*widget, 300);
    EXPECT_EQ(widget->GetFireworks()[0].rocket, nullptr);
    EXPECT_NE(widget->GetFireworks()[0].explosion, nullptr);
    // Gold names no explosion sound, so two equal entries mean that both fireworks of the volley
    // were blue. The flight sound does not appear in this list.
    const std::vector<std::string> bursts(2, "rocket_burst");
    EXPECT_EQ(_media.played, bursts);
}

TEST_F(Fireworks, AKindWithoutFlightStartsAtItsDestinationAndBurstsOnItsFirstFrame)
{
    const auto widget = Make("dest_rect=\"40 60 0 0\" fireworks_count=\"1\"",
        "<Firework emitter=\"firework_rocket\" explosion_sound=\"rocket_burst\"/>");
    widget->Start(true);
    ASSERT_EQ(widget->GetFireworks().size(), 1u);
    // The pointer is copied before the step because a firework lets go of its rocket when the
    // flight ends, and the effects are checked after that.
    const auto rocket = widget->GetFireworks()[0].rocket;
    EXPECT_FLOAT_EQ(rocket->GetX(), 40.0f);
    EXPECT_FLOAT_EQ(rocket->GetY(), 60.0f);
    // With no flight_time given, a single 16 ms frame is enough to end the flight and play the
    // burst sound.
    Step(*widget, 16);
    EXPECT_EQ(_media.played, std::vector<std::string> { "rocket_burst" });
    EXPECT_EQ(rocket->GetPlayingEffects(), 0) << "its flight is over";
    EXPECT_EQ(rocket->GetAttachedEffects(), 0) << "without a burst the flight leaves the rocket";
}

TEST_F(Fireworks, FireworksWaitTheirDelayAndTheWaitingOnesCanBeKilled)
{
    const auto widget = Make("fireworks_count=\"4\" start_delay=\"1\"");
    widget->Start(true);
    ASSERT_EQ(widget->GetFireworks().size(), 4u);
    // The start height is kept for comparison: 500 ms is only half of the one-second delay, so the
    // rocket must not have moved.
    const float y = widget->GetFireworks()[0].rocket->GetY();
    Step(*widget, 500);
    EXPECT_FLOAT_EQ(widget->GetFireworks()[0].rocket->GetY(), y) << "not started: not flown";
    // All four fireworks are still waiting at this point, so removing those not started empties
    // the list.
    widget->KillNotStarted();
    EXPECT_TRUE(widget->GetFireworks().empty());
}

} // namespace
