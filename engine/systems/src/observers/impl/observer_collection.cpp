#include "observer_collection.h"

#include "quarn/systems/observer.h"

#include <algorithm>

namespace quarn::engine_impl {

namespace {
constexpr std::size_t k_initial_slots = 10;
}

bool ObserverCollection::Contains(const IObserver* observer) const
{
    if (AllNull() || !observer)
        return false;
    return std::find(_slots->begin(), _slots->end(), observer) != _slots->end();
}

bool ObserverCollection::Add(IObserver* observer)
{
    if (!observer)
        return false;
    if (!_slots) {
        _slots = std::make_shared<std::vector<IObserver*>>();
        _slots->reserve(k_initial_slots);
    } else if (Contains(observer)) {
        return false;
    }
    if (_free > 0) {
        *std::find(_slots->begin(), _slots->end(), nullptr) = observer;
        --_free;
    } else {
        _slots->push_back(observer);
    }
    return true;
}

bool ObserverCollection::Remove(const IObserver* observer)
{
    if (AllNull() || !observer)
        return false;
    const auto found = std::find(_slots->begin(), _slots->end(), observer);
    if (found == _slots->end())
        return false;
    *found = nullptr;
    ++_free;
    return true;
}

void ObserverCollection::Deliver(int id, const core::param& first, const core::param& second) const
{
    if (AllNull())
        return;
    const std::shared_ptr<std::vector<IObserver*>> slots = _slots;
    const std::size_t count = slots->size();
    for (std::size_t i = 0; i < count; ++i) {
        if (IObserver* observer = (*slots)[i])
            observer->OnEvent(id, first, second);
    }
}

} // namespace quarn::engine_impl
