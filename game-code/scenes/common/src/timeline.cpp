/*
 * Runs a list of timed events, each moving through numbered states until it reaches 4. Update
 * advances the clock, merges queued events, and gives each started, unfinished event one state
 * step per call. It also asks for the frames it will need: the next one while events are stepping,
 * or one at the start of the next event. The list is kept in time order, which the search for the
 * next event and IsComplete rely on. Rewind returns to the scripted events alone.
 */
#include "velmora/scenes/common/timeline.h"

#include "quarn/core/frame_due.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/scenes/common/sound_effect.h"
#include "velmora/scenes/common/timeline_event.h"
#include "velmora/widgets/screen_fader.h"

#include <algorithm>
#include <cmath>

namespace {

int AlphaOf(const TimelineEventValues& values, int current)
{
    // Alpha is the opposite of transparency: 0.25 gives 0.75 * 255 = 191.25, cut to 191. Values
    // that are not set keep the fader's current alpha.
    return values.set ? static_cast<int>((1.0f - values.transparency) * 255.0f) : current;
}

} // namespace

CTimeline::CTimeline(const quarn::CXmlNode& node, std::shared_ptr<CScreenFader> fader)
    : _fader(std::move(fader))
{
    const quarn::CXmlNodeList children = node.SelectNodes("Event");
    for (std::size_t i = 0; i < children.GetLength(); ++i)
        _events.push_back(std::make_shared<CTimelineEvent>(children[i], true));
    // Stable: events written for the same moment act in the order written.
    std::stable_sort(_events.begin(), _events.end(), SortTimelineEvents);
}

CTimeline::~CTimeline() = default;

bool CTimeline::SortTimelineEvents(
    const std::shared_ptr<CTimelineEvent>& first, const std::shared_ptr<CTimelineEvent>& second)
{
    return first->_time < second->_time;
}

void CTimeline::Update(float dt, bool fast)
{
    _time += dt;
    // Queued events join before the loop starts. The list must not grow during the loop, since
    // that could invalidate the reference held to the current event.
    if (!_new_events.empty()) {
        _events.insert(_events.end(), _new_events.begin(), _new_events.end());
        std::stable_sort(_events.begin(), _events.end(), SortTimelineEvents);
        _new_events.clear();
    }
    const std::size_t count = _events.size();
    bool stepping = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<CTimelineEvent>& event = _events[i];
        if (event->_time <= _time && event->_state != 4) {
            DoUpdateEventState(event, dt, fast);
            // Tested after the state step, so a sound that has just moved on to state 3 counts as
            // stepping again.
            stepping = stepping || !IsWaitingForItsSound(*event);
        }
    }
    // A begun event acts over several frames (its transform added, run and
    // ended; the timeline complete, which the dialog acts on a frame later),
    // however still the picture stays meanwhile.
    if (stepping)
        quarn::frame_due::within(0);
    // The events are in time order: the next to start may change a still picture.
    const auto next = std::find_if(_events.begin(), _events.end(),
        [this](const std::shared_ptr<CTimelineEvent>& event) { return event->_time > _time; });
    // With the clock at 2.0 and the next event at 3.5, a frame is asked for within 1.5 seconds.
    if (next != _events.end())
        quarn::frame_due::within_seconds((*next)->_time - _time);
}

bool CTimeline::IsWaitingForItsSound(const CTimelineEvent& event)
{
    // Its channel asks for the frame the sound ends in.
    return event._state == 2 && (event._type == tet_play_music || event._type == tet_play_sound);
}

// Events not from the script are removed, queued ones included. Removal keeps the order of the
// rest, so no new sort is needed.
void CTimeline::Rewind()
{
    _time = 0.0f;
    _new_events.clear();
    _events.erase(std::remove_if(_events.begin(), _events.end(),
                      [](const std::shared_ptr<CTimelineEvent>& event) { return !event->_from_script; }),
        _events.end());
    for (const std::shared_ptr<CTimelineEvent>& event : _events)
        event->_state = 0;
}

bool CTimeline::HasActualSkipPoint() const
{
    return std::any_of(_events.begin(), _events.end(), [this](const std::shared_ptr<CTimelineEvent>& event) {
        return event->_type == tet_set_skip_point && event->_time > _time;
    });
}

// Judged by the last event in time order alone; a timeline without events is complete at once.
bool CTimeline::IsComplete() const
{
    return _events.empty() || _events.back()->_state == 4;
}

void CTimeline::SkipOn()
{
    for (const std::shared_ptr<CTimelineEvent>& event : _events)
        event->SkipOn();
}

void CTimeline::SkipOff()
{
    for (const std::shared_ptr<CTimelineEvent>& event : _events)
        event->SkipOff();
}

void CTimeline::CancelSounds()
{
    for (const std::shared_ptr<CTimelineEvent>& event : _events) {
        if ((event->_type == tet_play_music || event->_type == tet_play_sound) && event->_sound)
            event->_sound->Stop();
    }
}

// Takes one step per call. An instant event goes 0, 1, 4 and a continuing one 0, 1, 2, 3, 4,
// staying in 2 for as long as it lasts.
void CTimeline::DoUpdateEventState(const std::shared_ptr<CTimelineEvent>& event, float dt, bool fast)
{
    switch (event->_state) {
    case 0:
        event->_state = 1;
        break;
    case 1:
        event->_state = event->IsContinuing() ? 2 : 4;
        break;
    case 2:
        // A fade ends when the fader is idle, not by the event's own duration. Without a fader it
        // ends at the first check.
        if (event->_type == tet_fader_fade) {
            if (!_fader || _fader->IsIdle())
                event->_state = 3;
            break;
        }
        // The extra advance comes before the test below, so the test follows the skipped time.
        if (fast)
            event->FastAdvance(dt);
        if (!event->WillBeContinued(dt))
            event->_state = 3;
        break;
    default:
        event->_state = 4;
        break;
    }
}

void CTimeline::StartFaderFade(const CTimelineEvent& event)
{
    if (!_fader)
        return;
    const int current = _fader->GetFade();
    const int from = AlphaOf(event._from, current);
    const int to = AlphaOf(event._to, current);
    // A fade of no length would move at an infinite speed: it ends where it starts.
    if (from == to || event._duration == 0.0f) {
        _fader->StopFade();
        _fader->SetFade(to);
        return;
    }
    // Alpha units per unit of duration, without a sign: 0 to 255 over 0.5 gives 510. The direction
    // comes from the call chosen below, FadeOut for rising alpha and FadeIn for falling.
    _fader->_fade_speed = std::fabs(static_cast<float>(to - from) / event._duration);
    if (from < to)
        _fader->FadeOut(from, to);
    else
        _fader->FadeIn(from, to);
}
