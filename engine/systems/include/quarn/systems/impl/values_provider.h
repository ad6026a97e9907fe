#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/systems/values.h"

namespace quarn::engine_impl {

// Manager of the values system; GetValuesSystem answers {null, no_availability} once it is gone.
class IValuesProvider : public core::ISingleton {
public:
    virtual core::static_interface<IValues> GetValuesSystem() = 0;
};

// Creates the values system (logs "Values system creating..." at debug level).
core::static_interface<IValuesProvider> CreateValuesSystem();

} // namespace quarn::engine_impl
