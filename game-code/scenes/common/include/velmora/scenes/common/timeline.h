#pragma once

#include <memory>
#include <vector>

namespace quarn {
class CXmlNode;
}

class CScreenFader;
class CTimelineEvent;

// The intro's events in time order, each moved through its states as the
// intro's clock passes their time. What an event does is the dialog's work.
class CTimeline {
public:
    // Every Event child becomes a written event; events of equal time keep the
    // order of the file. The fader may be null.
    CTimeline(const quarn::CXmlNode& node, std::shared_ptr<CScreenFader> fader);
    ~CTimeline();

    static bool SortTimelineEvents(
        const std::shared_ptr<CTimelineEvent>& first, const std::shared_ptr<CTimelineEvent>& second);

    // Advances the clock, merges the events the dialog added and moves every
    // reached event on by one state. fast: a skip's step.
    void Update(float dt, bool fast);
    // Back to the written events, all waiting, at time 0.
    void Rewind();
    // A skip point lies strictly ahead of the clock.
    bool HasActualSkipPoint() const;
    // The last event in time is done (at once without events): a skip's
    // fast-forward must stop here.
    bool IsComplete() const;
    void SkipOn();
    void SkipOff();
    void CancelSounds();
    void DoUpdateEventState(const std::shared_ptr<CTimelineEvent>& event, float dt, bool fast);

    // Starts the fader fade of an event of kind 19 on the timeline's fader: from
    // and to are the event's transparencies (the fader's alpha when unset). A
    // fade of no length, or between equal alphas, sets the alpha at once.
    void StartFaderFade(const CTimelineEvent& event);

    float _time = 0.0f;
    std::vector<std::shared_ptr<CTimelineEvent>> _events;
    std::vector<std::shared_ptr<CTimelineEvent>> _new_events;
    std::shared_ptr<CScreenFader> _fader;

private:
    // The one wait of a begun event with a clock of its own; every other
    // begun event moves on, or is acted on, in the next frame.
    static bool IsWaitingForItsSound(const CTimelineEvent& event);
};
