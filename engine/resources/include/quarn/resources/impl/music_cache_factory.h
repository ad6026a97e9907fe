#pragma once

#include "quarn/resources/impl/script_cache.h"
#include "quarn/resources/music_cache.h"

#include <memory>

namespace quarn::resources_impl {

// The music cache: logs "Music cache creating...", reads the script when the name
// is not empty, and precaches (logged only) when asked.
std::unique_ptr<IMusicCache> CreateMusicCache(const xml_cache_handle& xml, const char* script, bool precache);

} // namespace quarn::resources_impl
