#pragma once

#include "quarn/core/param.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace quarn {
class IObserver;
}

namespace quarn::engine_impl {

// The observers of one event id (or of all events), in attach order. Slots are
// never erased: a removed observer's slot becomes null and the next addition
// reuses it, so removing never moves other observers and a delivery in progress
// can walk the slots by index.
class ObserverCollection {
public:
    bool Contains(const IObserver* observer) const;
    // False when the observer is already there.
    bool Add(IObserver* observer);
    // False when the observer is not there.
    bool Remove(const IObserver* observer);
    // Calls every observer in slots 0 .. n - 1, n being the slot count now; each
    // slot is read when the walk reaches it.
    void Deliver(int id, const core::param& first, const core::param& second) const;

private:
    bool AllNull() const { return !_slots || _free == _slots->size(); }

    // Shared so that a delivery keeps the storage it walks even if the
    // collection goes away under it.
    std::shared_ptr<std::vector<IObserver*>> _slots;
    std::size_t _free = 0; // slots holding null
};

} // namespace quarn::engine_impl
