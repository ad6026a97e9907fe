#pragma once

#include "quarn/core/static_interface.h"
#include "quarn/resources/impl/script_cache.h"
#include "quarn/resources/render_state_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/resources/texture_cache.h"

#include <memory>

namespace quarn::resources_impl {

// The sprite kind cache: logs "Sprite kind cache creating...", reads the script when the
// name is not empty, and precaches every kind when asked. Kinds resolve their textures and
// render states through the two caches given (their pointers are used while their flags
// are still low). fps is the base frame rate of frame timings (0: 60).
std::unique_ptr<ISpriteCache> CreateSpriteCache(const xml_cache_handle& xml,
    const core::static_interface<IRenderStateCache>& render_states,
    const core::static_interface<ITextureCache>& textures, const char* script, bool precache, float fps);

} // namespace quarn::resources_impl
