#pragma once

#include "quarn/resources/impl/script_cache.h"
#include "quarn/resources/render_state_cache.h"

#include <memory>

namespace quarn::resources_impl {

// The render-state cache: logs "Render state cache creating..." and reads the
// script when the name is not empty (precache has nothing to do for render
// states). States register with the graphics system's slot on first lookup.
std::unique_ptr<IRenderStateCache> CreateRenderStateCache(
    const xml_cache_handle& xml, const char* script, bool precache);

} // namespace quarn::resources_impl
