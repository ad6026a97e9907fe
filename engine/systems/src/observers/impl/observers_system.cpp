#include "observers_system.h"

#include "quarn/kernel/log.h"

namespace quarn::engine_impl {

core::static_interface<IObserversProvider> CreateObserversSystem()
{
    return CObserversSystem::Create();
}

CObserversSystem::CObserversSystem()
{
    if (kernel::log.available())
        kernel::log->Debug("Observers system creating...");
}

CObserversSystem::~CObserversSystem()
{
    if (kernel::log.available())
        kernel::log->Debug("Observers system destroying...");
}

void CObserversSystem::Attach(IObserver* observer, int id)
{
    if (!observer)
        return;
    if (id != 0) {
        if (!_all.Contains(observer))
            _by_id[id].Add(observer);
        return;
    }
    if (_all.Add(observer)) {
        for (auto& entry : _by_id)
            entry.second.Remove(observer);
    }
}

void CObserversSystem::Detach(IObserver* observer, int id)
{
    if (!observer)
        return;
    if (id != 0) {
        if (_all.Contains(observer))
            return;
        const auto found = _by_id.find(id);
        if (found != _by_id.end())
            found->second.Remove(observer);
        return;
    }
    if (!_all.Remove(observer)) {
        for (auto& entry : _by_id)
            entry.second.Remove(observer);
    }
}

void CObserversSystem::Broadcast(int id)
{
    Deliver(id, core::param::zero, core::param::zero);
}

void CObserversSystem::Broadcast(int id, core::param first)
{
    Deliver(id, first, core::param::zero);
}

void CObserversSystem::Broadcast(int id, core::param first, core::param second)
{
    Deliver(id, first, second);
}

void CObserversSystem::Deliver(int id, const core::param& first, const core::param& second)
{
    _all.Deliver(id, first, second);
    if (id == 0)
        return;
    const auto found = _by_id.find(id);
    if (found != _by_id.end())
        found->second.Deliver(id, first, second);
}

} // namespace quarn::engine_impl
