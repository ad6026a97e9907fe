#pragma once

#include "quarn/core/static_interface.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/impl/script_cache.h"
#include "quarn/resources/texture_cache.h"

#include <memory>

namespace quarn::resources_impl {

// The GUI cache: logs "Gui control types cache creating...", reads the script
// when the name is not empty. Panel kinds bind their textures through the texture
// cache's pointer (null: they stay unbound).
std::unique_ptr<IGuiCache> CreateGuiCache(const xml_cache_handle& xml,
    const core::static_interface<ITextureCache>& textures, const char* script, bool precache);

} // namespace quarn::resources_impl
