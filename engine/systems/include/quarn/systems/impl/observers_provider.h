#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/systems/observers.h"

namespace quarn::engine_impl {

// Manager of the observers system; GetObserversSystem answers {null, no_availability} once it is gone.
class IObserversProvider : public core::ISingleton {
public:
    virtual core::static_interface<IObservers> GetObserversSystem() = 0;
};

// Creates the observers system (logs "Observers system creating..." at debug level).
core::static_interface<IObserversProvider> CreateObserversSystem();

} // namespace quarn::engine_impl
