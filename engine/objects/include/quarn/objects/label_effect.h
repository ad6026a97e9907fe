#pragma once

#include "quarn/objects/label.h"
#include "quarn/objects/spec_effect.h"

namespace quarn {

// The base of effects that act on a label.
class ALabelEffect : public ASpecEffect<CLabel> {
protected:
    ALabelEffect() = default;
    ALabelEffect(const ALabelEffect& other) = default;
};

} // namespace quarn
