// The intro's timeline: written events read from XML, their order, their states
// frame by frame, the sounds' running time, rewinding and skip points.
#include "fake_channel.h"
#include "quarn/xml/xml_file.h"
#include "velmora/scenes/common/intro_transform_effect.h"
#include "velmora/scenes/common/sound_effect.h"
#include "velmora/scenes/common/timeline.h"
#include "velmora/scenes/common/timeline_event.h"
#include "velmora/widgets/screen_fader.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarn::test::FakeChannel;

// Keeps the document alive for the nodes taken from it.
struct Script {
    // The events are wrapped in a root element, so a test writes only the events it needs, and an
    // empty text still gives a valid timeline.
    explicit Script(const std::string& events)
        : file(("<Timeline>" + events + "</Timeline>").c_str(), quarn::CXmlFile::xml_text)
    {
    }
    quarn::CXmlNode Root() const { return file.SelectFirstNode("Timeline"); }
    // For tests that build a single event without a timeline around it.
    quarn::CXmlNode First() const { return Root().SelectFirstNode("Event"); }

    quarn::CXmlFile file;
};

// Runs the timeline frame by frame and notes the event's state after each update, so entry 0 is
// the state at the end of the first frame. The event is held by reference and has to stay alive
// through all of them.
std::vector<int> StatesOver(CTimeline& timeline, const CTimelineEvent& event, int frames, float dt = 0.1f)
{
    std::vector<int> states;
    for (int i = 0; i < frames; ++i) {
        timeline.Update(dt, false);
        states.push_back(event._state);
    }
    return states;
}

TEST(TimelineEvent, ReadsKindIdsAndValuesFromItsNode)
{
    // Ids come out sorted, whatever order they were written in. Two numbers may be parted by a
    // comma or by spaces, and a single scale number serves for both width and height. An empty
    // from counts as not written, so its set flag stays false. An unknown type becomes tet_none
    // but keeps its ids.
    const struct {
        const char* xml;
        TimelineEventType type;
        std::vector<std::string> ids;
        TimelineEventValues from;
        TimelineEventValues to;
    } cases[] = {
        { R"(<Event type="move" ids="b a c" from="1, 2" to="3 4"/>)", tet_move, { "a", "b", "c" },
            { { 1.0f, 2.0f }, {}, 0.0f, true }, { { 3.0f, 4.0f }, {}, 0.0f, true } },
        { R"(<Event type="scale" ids="x" from="0.5" to="1,2"/>)", tet_scale, { "x" },
            { {}, { 0.5f, 0.5f }, 0.0f, true }, { {}, { 1.0f, 2.0f }, 0.0f, true } },
        { R"(<Event type="fade" ids="f" to="0.25"/>)", tet_fade, { "f" }, {}, { {}, {}, 0.25f, true } },
        { R"(<Event type="fade" ids="f" from="" to="1"/>)", tet_fade, { "f" }, {}, { {}, {}, 1.0f, true } },
        { R"(<Event type="show"/>)", tet_show, {}, {}, {} },
        { R"(<Event type="spin" ids="a"/>)", tet_none, { "a" }, {}, {} },
        { R"(<Event/>)", tet_none, {}, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const Script script(c.xml);
        // The flag is true for an event written in the XML and false for the internal ones that
        // other tests build by hand.
        const CTimelineEvent event(script.First(), true);
        EXPECT_EQ(event._type, c.type);
        EXPECT_EQ(event._ids, c.ids);
        // The values read and the values wanted are paired up so that from and to pass through the
        // same comparisons, fields left unset included.
        const TimelineEventValues* read[] = { &event._from, &event._to };
        const TimelineEventValues* wanted[] = { &c.from, &c.to };
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(read[i]->set, wanted[i]->set);
            EXPECT_FLOAT_EQ(read[i]->position.x, wanted[i]->position.x);
            EXPECT_FLOAT_EQ(read[i]->position.y, wanted[i]->position.y);
            EXPECT_FLOAT_EQ(read[i]->scale.width, wanted[i]->scale.width);
            EXPECT_FLOAT_EQ(read[i]->scale.height, wanted[i]->scale.height);
            EXPECT_FLOAT_EQ(read[i]->transparency, wanted[i]->transparency);
        }
    }
}

TEST(TimelineEvent, BuildsTheEffectsItsKindNeeds)
{
    const Script script(R"(<Event type="transform"><Transformation duration="2"/></Event>
        <Event type="set_skip_point"/><Event type="type_label"><Typing duration="3"/></Event>
        <Event type="play_sound"><Sample alias="bell"/></Event>)");
    const quarn::CXmlNodeList nodes = script.Root().SelectNodes("Event");
    const CTimelineEvent transform(nodes[0], true);
    // A transform gets one effect for pictures and one for controls. They must be separate
    // objects, or each would move the other's clock.
    ASSERT_TRUE(transform._pict_effect && transform._ctrl_effect);
    EXPECT_NE(transform._pict_effect, transform._ctrl_effect);
    EXPECT_FLOAT_EQ(transform._pict_effect->GetDuration(), 2.0f);
    const CTimelineEvent skip(nodes[1], true);
    const auto transition = std::dynamic_pointer_cast<CIntroTransformEffect>(skip._effect);
    ASSERT_TRUE(transition);
    // Nothing in the XML gives this length: a skip point without settings gets a transition of
    // half a second.
    EXPECT_FLOAT_EQ(transition->GetDuration(), 0.5f);
    EXPECT_TRUE(CTimelineEvent(nodes[2], true)._effect);
    const CTimelineEvent sound(nodes[3], true);
    ASSERT_TRUE(sound._sound);
    EXPECT_EQ(sound._sound->_desc.alias, "bell");

    // An internal event clones its parent's effects and takes no sound.
    const auto parent = std::make_shared<CTimelineEvent>(nodes[0], true);
    // The child is given no node, so its effect can only come from the parent.
    const CTimelineEvent child(tet_pict_transform, 1.0f, { "p" }, parent, false);
    ASSERT_TRUE(child._pict_effect);
    // A copy of its own lets the child run without using up the time of the parent's effect.
    EXPECT_NE(child._pict_effect, parent->_pict_effect);
    EXPECT_FALSE(child._sound);
}

TEST(Timeline, MovesEachKindThroughItsStates)
{
    // The clock moves by 0.1 a frame, so a show at 0.15 still waits at 0.1 and starts at 0.2.
    // Kinds that act at once go from 1 straight to 4, while sounds pass through 2 and 3. A time
    // before zero starts in the first frame, just as zero does.
    const struct {
        const char* xml;
        std::vector<int> states;
    } cases[] = {
        { R"(<Event type="show" time="0.15"/>)", { 0, 1, 4, 4 } },
        { R"(<Event type="fade" time="-3"/>)", { 1, 4, 4, 4 } },
        { R"(<Event type="set_skip_point" time="0"/>)", { 1, 4, 4, 4 } },
        // A sound that never started and has no play time stops running at once.
        { R"(<Event type="play_music"><Music alias="m"/></Event>)", { 1, 2, 3, 4 } },
        // A sound never started (as in a skip) ends even with a play time.
        { R"(<Event type="play_sound" duration="1"><Sample alias="s" play_time="2"/></Event>)",
            { 1, 2, 3, 4 } },
        { R"(<Event type="play_sound" duration="-1"><Sample alias="s" play_time="2"/></Event>)",
            { 1, 2, 3, 4 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const Script script(c.xml);
        CTimeline timeline(script.Root(), nullptr);
        // The count must be right before the next line takes the first event.
        ASSERT_EQ(timeline._events.size(), 1u);
        EXPECT_EQ(StatesOver(timeline, *timeline._events[0], 4), c.states);
    }
}

TEST(Timeline, InternalTransformsRunUntilTheirEffectEnds)
{
    // The frame's length is weighed against these 0.25 s: with 0.1 the effect has time left and
    // the event stays in state 2, with 0.3 it is over and goes on to 3 and 4.
    const Script script(R"(<Event type="transform"><Transformation duration="0.25"/></Event>)");
    CTimeline timeline(script.Root(), nullptr);
    const auto parent = timeline._events[0];
    const struct {
        TimelineEventType type;
        float dt;
        std::vector<int> states;
    } cases[] = {
        { tet_pict_transform, 0.1f, { 1, 2, 2, 2 } },
        { tet_ctrl_transform, 0.1f, { 1, 2, 2, 2 } },
        { tet_pict_transform, 0.3f, { 1, 2, 3, 4 } },
        { tet_ctrl_transform, 0.3f, { 1, 2, 3, 4 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.dt);
        // All cases share one timeline, so the event of the case before has to go and the clock
        // has to return to 0.
        timeline.Rewind();
        const auto event
            = std::make_shared<CTimelineEvent>(c.type, 0.0f, std::vector<std::string> {}, parent, false);
        // Internal events wait in this list until the next update takes them in among the others.
        timeline._new_events.push_back(event);
        // The effect is never played here, so its elapsed time stays 0.
        EXPECT_EQ(StatesOver(timeline, *event, 4, c.dt), c.states);
    }
}

TEST(Timeline, EventsOfEqualTimeKeepTheOrderWritten)
{
    // Sorting by time alone is not enough: a must stay before b at 0.5, and c, d and e must keep
    // their order at 1. A hide written before a show of the same time has to act first.
    const Script script(R"(<Event type="hide" time="1" ids="c"/><Event type="show" time="0.5" ids="a"/>
        <Event type="show" time="1" ids="d"/><Event type="fade" time="1" ids="e"/>
        <Event type="move" time="0.5" ids="b"/>)");
    CTimeline timeline(script.Root(), nullptr);
    // Added events of an already present time come after the written ones.
    timeline._new_events.push_back(std::make_shared<CTimelineEvent>(
        tet_pict_fade, 0.5f, std::vector<std::string> { "z" }, nullptr, false));
    // A step of zero takes in the added event without moving the clock.
    timeline.Update(0.0f, false);
    std::vector<std::string> order;
    for (const auto& event : timeline._events)
        order.push_back(event->_ids.front());
    EXPECT_EQ(order, (std::vector<std::string> { "a", "b", "z", "c", "d", "e" }));
}

TEST(Timeline, SoundsRunByTheirChannelOrTheirPlayTime)
{
    // With a play time of 2 s and a frame of 0.1 s, a channel at 1.85 reaches 1.95 and goes on,
    // while one at 1.95 reaches 2.05 and ends. The durations vary to show that they cannot prolong
    // a sound whose channel has ended.
    const struct {
        const char* sample;
        int play_time_ms;
        bool active;
        float channel_time;
        float duration;
        bool continued;
    } cases[] = {
        // With a play time: the channel's position plus the frame against it.
        { R"(<Sample alias="s" play_time="2"/>)", 2000, true, 1.85f, -1.0f, true },
        { R"(<Sample alias="s" play_time="2"/>)", 2000, true, 1.95f, -1.0f, false },
        // A channel that has ended (or never started) ends the event, whatever
        // its duration: it would never reach the play time.
        { R"(<Sample alias="s" play_time="2"/>)", 2000, false, 0.0f, 1.0f, false },
        { R"(<Sample alias="s" play_time="2"/>)", 2000, false, 0.0f, -1.0f, false },
        { R"(<Sample alias="s" play_time="2"/>)", 2000, false, 0.0f, 2.0f, false },
        // Without a play time: as long as the channel sounds.
        { R"(<Sample alias="s"/>)", 0, true, 50.0f, -1.0f, true },
        { R"(<Sample alias="s"/>)", 0, false, 0.0f, 5.0f, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        SCOPED_TRACE(c.channel_time);
        const Script script(std::string(R"(<Event type="play_sound">)") + c.sample + "</Event>");
        CTimelineEvent event(script.First(), true);
        // Kept as a plain pointer so that the fields of the fake can be set before the handle
        // takes it.
        auto* channel = new FakeChannel;
        channel->active = c.active;
        channel->time = c.channel_time;
        // The channel is put straight into the sound's record, so no media system has to start
        // anything.
        event._sound->_record._channel = quarn::channel_handle(channel);
        // The record holds milliseconds while the channel tells its time in seconds, so 2000 here
        // stands against 1.85 there.
        event._sound->_record._play_time = c.play_time_ms;
        // Set after building, because the event's XML in these cases gives no duration.
        event._duration = c.duration;
        EXPECT_EQ(event.WillBeContinued(0.1f), c.continued);
    }
}

TEST(Timeline, ASkipMutesPlayingSamplesMovesThemOnAndRestoresThem)
{
    const Script script(R"(<Event type="play_sound"><Sample alias="s"/></Event>
        <Event type="play_music"><Music alias="m"/></Event>)");
    CTimeline timeline(script.Root(), nullptr);
    FakeChannel* channels[2] = { new FakeChannel, new FakeChannel };
    for (int i = 0; i < 2; ++i)
        timeline._events[static_cast<unsigned>(i)]->_sound->_record._channel
            = quarn::channel_handle(channels[i]);
    // Two updates come before the skip so that both sounds are already under way when it begins; a
    // sound that has yet to start is a different case.
    timeline.Update(0.1f, true);
    timeline.Update(0.1f, true);
    timeline.SkipOn();
    timeline.Update(0.1f, true);
    EXPECT_EQ(channels[0]->volume, 0);
    // One frame's worth, not three: the two updates before SkipOn must not have moved the channel,
    // as it was then left to play by itself.
    EXPECT_FLOAT_EQ(channels[0]->time, 0.1f);
    // Music goes on unchanged.
    EXPECT_EQ(channels[1]->volume, 80);
    EXPECT_FLOAT_EQ(channels[1]->time, 0.0f);
    timeline.SkipOff();
    // The volume from before the skip has to come back, so it must be kept while the sample is
    // muted.
    EXPECT_EQ(channels[0]->volume, 100);
    // Unlike a skip, cancelling silences the music as well.
    timeline.CancelSounds();
    EXPECT_EQ(channels[0]->volume, 0);
    EXPECT_EQ(channels[1]->volume, 0);
}

TEST(Timeline, RewindDropsInternalEventsAndWaitsAgain)
{
    const Script script(R"(<Event type="show" time="0.2"/><Event type="hide" time="0.1"/>)");
    CTimeline timeline(script.Root(), nullptr);
    // A copy of the pointers, so the comparison at the end asks for the very same events in the
    // same order, not for new ones that look alike.
    const auto first = timeline._events;
    // 0.3 lies past both times, so both events have left state 0 and the rewind has something to
    // undo.
    timeline.Update(0.3f, false);
    timeline._new_events.push_back(std::make_shared<CTimelineEvent>(
        tet_pict_move, 0.1f, std::vector<std::string> {}, timeline._events[0], false));
    // This update takes the added event in, which makes three.
    timeline.Update(0.1f, false);
    ASSERT_EQ(timeline._events.size(), 3u);
    // This one is never taken in. The rewind therefore has two places to clear: the internal event
    // already among the others and the one still waiting.
    timeline._new_events.push_back(
        std::make_shared<CTimelineEvent>(tet_pict_move, 0.1f, std::vector<std::string> {}, nullptr, false));
    timeline.Rewind();
    EXPECT_FLOAT_EQ(timeline._time, 0.0f);
    EXPECT_TRUE(timeline._new_events.empty());
    EXPECT_EQ(timeline._events, first);
    // State 0 is that of an event still waiting for its time, so the whole timeline can play again
    // from the start.
    for (const auto& event : timeline._events)
        EXPECT_EQ(event->_state, 0);
}

TEST(Timeline, SkipPointsAheadAndCompletion)
{
    const Script empty("");
    // With no events there is nothing to wait for, so the timeline is complete before its first
    // update.
    EXPECT_TRUE(CTimeline(empty.Root(), nullptr).IsComplete());

    const Script script(R"(<Event type="set_skip_point" time="1"/><Event type="show" time="2"/>)");
    CTimeline timeline(script.Root(), nullptr);
    // The clock stands at 0.5, 1, 2 and 2.1 after the steps. At 2 the show event has only just
    // started, so the timeline is not complete until the following update brings it to its end.
    const struct {
        float advance;
        bool skip_ahead;
        bool complete;
    } steps[] = {
        { 0.5f, true, false },
        { 0.5f, false, false }, // a skip point at the clock's time is not ahead
        { 1.0f, false, false },
        { 0.1f, false, true },
    };
    for (const auto& step : steps) {
        timeline.Update(step.advance, false);
        // Placed after the update so that a failure names the time the clock has reached.
        SCOPED_TRACE(timeline._time);
        EXPECT_EQ(timeline.HasActualSkipPoint(), step.skip_ahead);
        EXPECT_EQ(timeline.IsComplete(), step.complete);
    }
}

TEST(Timeline, FaderFadesOfNoLengthSetTheAlphaAtOnce)
{
    // Transparency runs against alpha: 0 gives 255, and 0.5 gives 127.5, cut to 127. A fade whose
    // from and to are equal has nothing to move, so it sets the alpha at once even with a duration
    // of 1 s. A real fade begins at the alpha of its from value, here 255 and not the fader's 100.
    const struct {
        const char* xml;
        int start_alpha;
        int alpha_at_once;
        std::vector<int> states;
    } cases[] = {
        { R"(<Event type="fade" ids="f" from="1" to="0" duration="0"/>)", 0, 255, { 1, 2, 3 } },
        { R"(<Event type="fade" ids="f" to="0.5" duration="0"/>)", 0, 127, { 1, 2, 3 } },
        { R"(<Event type="fade" ids="f" from="0" to="0" duration="1"/>)", 100, 255, { 1, 2, 3 } },
        // A real fade runs while the fader moves: 255 down to 0 in a second.
        { R"(<Event type="fade" ids="f" from="0" to="1" duration="1"/>)", 100, 255, { 1, 2, 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const Script script(c.xml);
        auto fader = std::make_shared<CScreenFader>(100, static_cast<std::uint32_t>(c.start_alpha), 0, false);
        CTimeline timeline(script.Root(), fader);
        // The internal event has no values of its own; from, to and duration are those of the
        // written fade it is given as parent.
        const auto event = std::make_shared<CTimelineEvent>(
            tet_fader_fade, 0.0f, std::vector<std::string> { "f" }, timeline._events[0], false);
        timeline._new_events.push_back(event);
        // A step of zero starts the event, so the fade below begins from state 1 with the clock
        // still at 0.
        timeline.Update(0.0f, false);
        ASSERT_EQ(event->_state, 1);
        timeline.StartFaderFade(*event);
        // Read before any update of the fader, so the alpha can only have been set by the call
        // above.
        EXPECT_EQ(fader->GetFade(), c.alpha_at_once);
        // The state at the start counts as the first of the three expected, and the loop adds the
        // other two.
        std::vector<int> states { event->_state };
        for (int i = 0; i < 2; ++i) {
            // The fader moves before the timeline looks at it, so the timeline judges the fade by
            // where this frame has left it. Two frames make 0.3 s, and the fade of one second is
            // therefore still in state 2 at the end.
            fader->Update(0.15f);
            timeline.Update(0.15f, false);
            states.push_back(event->_state);
        }
        EXPECT_EQ(states, c.states);
    }
}

} // namespace
