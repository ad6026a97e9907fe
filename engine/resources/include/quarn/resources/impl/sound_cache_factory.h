#pragma once

#include "quarn/resources/impl/script_cache.h"
#include "quarn/resources/sound_cache.h"

#include <memory>

namespace quarn::resources_impl {

// The sample cache: logs "Sample cache creating...", reads the script when the
// name is not empty, and precaches (by script: logged only) when asked.
std::unique_ptr<ISoundCache> CreateSoundCache(const xml_cache_handle& xml, const char* script, bool precache);

} // namespace quarn::resources_impl
