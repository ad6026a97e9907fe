#pragma once

#include "observer_collection.h"
#include "quarn/systems/impl/observers_provider.h"

#include <map>

namespace quarn::engine_impl {

// Observers of all events sit in _all and in no collection of _by_id, so each
// hears an event once.
class CObserversSystem : public IObservers,
                         public IObserversProvider,
                         public core::singleton<CObserversSystem> {
public:
    static core::static_interface<IObserversProvider> Create() { return create<IObserversProvider>(); }

    CObserversSystem();
    ~CObserversSystem() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IObservers> GetObserversSystem() override { return face<IObservers>(); }

    void Attach(IObserver* observer, int id) override;
    void Detach(IObserver* observer, int id) override;
    void Broadcast(int id) override;
    void Broadcast(int id, core::param first) override;
    void Broadcast(int id, core::param first, core::param second) override;

private:
    void Deliver(int id, const core::param& first, const core::param& second);

    ObserverCollection _all;
    // Collections, once made, stay until the system goes (a delivery may be walking one).
    std::map<int, ObserverCollection> _by_id;
};

} // namespace quarn::engine_impl
