#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/gui/controls.h"

namespace quarn::engine_impl {

// Manager of the control-kind registry; GetControlsSystem answers {null,
// no_availability} once it is gone.
class IControlsProvider : public core::ISingleton {
public:
    virtual core::static_interface<IControls> GetControlsSystem() = 0;
};

// Creates the registry (logs "Controls system creating..." at debug level) with
// the engine's control kinds registered.
core::static_interface<IControlsProvider> CreateControlsSystem();

} // namespace quarn::engine_impl
