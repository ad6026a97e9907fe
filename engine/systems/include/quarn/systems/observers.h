#pragma once

#include "quarn/core/param.h"
#include "quarn/registry/engine.h"

namespace quarn {

class IObserver;

// The process-wide publish-and-subscribe hub. It holds plain pointers: an
// observer must detach before it is destroyed. Event ids are the senders'
// positive numbers; 0 means all events when subscribing. Nothing here fails:
// repeated attaches, detaches of what is not attached and broadcasts nobody
// hears are no-ops.
//
// Observers are called in attach order, except that a new observer takes the
// first slot a detached one freed.
//
// Re-entrancy: OnEvent may attach, detach and broadcast. A broadcast walks the
// slots present when it starts, reading each slot when it reaches it: an
// observer detached meanwhile is not called; one attached meanwhile is called
// only when it takes a freed slot after the current one; a nested broadcast
// completes before the outer one goes on.
class IObservers {
public:
    // id != 0: subscribes to that id (ignored while the observer hears all events).
    // id 0: subscribes to all events, dropping the observer's single ids.
    virtual void Attach(IObserver* observer, int id) = 0;
    // id != 0: drops that id (ignored while the observer hears all events).
    // id 0: ends every subscription of the observer.
    virtual void Detach(IObserver* observer, int id) = 0;
    // Calls the all-events observers, then those of the id; an id of 0 reaches only
    // the all-events observers. Missing params arrive as core::param::zero. The
    // params are copies, so an observer may destroy what the sender passed.
    virtual void Broadcast(int id) = 0;
    virtual void Broadcast(int id, core::param first) = 0;
    virtual void Broadcast(int id, core::param first, core::param second) = 0;

    virtual ~IObservers() = default;
};

} // namespace quarn
