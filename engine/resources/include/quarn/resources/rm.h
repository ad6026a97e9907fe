#pragma once

#include "quarn/resources/impl/resource_caches_provider.h"

namespace quarn::engine::rm {

// The resource-manager part of the engine's start-up record: the caches
// provider's own settings, passed on as they are.
using ini = resources_impl::IResourceCachesProvider::Ini;

// Creates the caches provider and fills the ten slots of this layer in order.
void Create(const ini& r);
// Destroys the provider and empties the slots in reverse order; only after Create.
void Destroy();

} // namespace quarn::engine::rm

namespace quarn::engine_impl {

// 1 while the resource manager exists.
extern int rm_create_stage;

} // namespace quarn::engine_impl
