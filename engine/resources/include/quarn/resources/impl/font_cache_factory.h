#pragma once

#include "quarn/core/static_interface.h"
#include "quarn/resources/font_cache.h"
#include "quarn/resources/impl/script_cache.h"
#include "quarn/resources/texture_cache.h"

#include <memory>

namespace quarn::resources_impl {

using texture_cache_handle = core::static_interface<ITextureCache>;

// The font cache: logs "Font cache creating...", reads the script when the name
// is not empty, and fetches every font's texture when asked to precache. Textures
// come from the texture cache's pointer (null: fonts stay without texture).
std::unique_ptr<IFontCache> CreateFontCache(
    const xml_cache_handle& xml, const texture_cache_handle& textures, const char* script, bool precache);

} // namespace quarn::resources_impl
