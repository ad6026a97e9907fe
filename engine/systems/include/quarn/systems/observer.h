#pragma once

#include "quarn/core/noncopyable.h"
#include "quarn/core/param.h"

namespace quarn {

// Receives the events broadcast through IObservers.
class IObserver {
public:
    // Called synchronously on the sender's stack with the event id and its two
    // params (empty params for those the sender left out). May attach, detach
    // or broadcast.
    virtual void OnEvent(int id, const core::param& first, const core::param& second) = 0;
    virtual ~IObserver() = default;
};

// An observer that attaches itself to up to four event ids on construction and
// detaches from everything on destruction. Id 0 subscribes to all events (the
// other ids are then refused); a negative id means "none". Both ends do nothing
// while the observers system is not available.
class AObserver : public IObserver, private core::noncopyable {
public:
    static constexpr int no_event = -1;

    explicit AObserver(int id1, int id2 = no_event, int id3 = no_event, int id4 = no_event);
    ~AObserver() override;
};

} // namespace quarn
