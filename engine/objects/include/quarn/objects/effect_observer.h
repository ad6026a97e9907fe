#pragma once

#include "quarn/core/param.h"

namespace quarn {

// Receives the named events that effects raise at chosen moments.
class IEffectObserver {
public:
    // Called with the effect's event id and its two parameters.
    virtual void OnEffectEvent(int event, const core::param& param, const core::param& param2) = 0;
    virtual ~IEffectObserver() = default;
};

} // namespace quarn
