#pragma once

// Registry slots of the quarn::engine::particles layer, in the order the layer fills them.
#include "quarn/core/unique_interface.h"

namespace quarn {
class IPyro;
class IMagic;
} // namespace quarn

namespace quarn::engine::particles {

struct layer { };

inline constexpr core::unique_interface<layer, IPyro> pyro {};
inline constexpr core::unique_interface<layer, IMagic> magic {};

} // namespace quarn::engine::particles
