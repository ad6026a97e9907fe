#pragma once

#include "quarn/resources/cursor_cache.h"
#include "quarn/resources/impl/script_cache.h"

#include <memory>

namespace quarn::resources_impl {

// The cursor cache: logs "Cursor cache creating...", reads the script when the
// name is not empty, and precaches (nothing) when asked.
std::unique_ptr<ICursorCache> CreateCursorCache(
    const xml_cache_handle& xml, const char* script, bool precache);

} // namespace quarn::resources_impl
