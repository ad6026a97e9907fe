#pragma once

#include "quarn/resources/impl/script_cache.h"
#include "quarn/resources/texture_cache.h"

#include <memory>

namespace quarn::resources_impl {

// The texture cache driven by resource scripts: logs "Texture cache creating...",
// reads the script when the name is not empty, and loads every texture it defines
// when precache is set. Textures load through the graphics system's slot.
std::unique_ptr<ITextureCache> CreateTextureCache(
    const xml_cache_handle& xml, const char* script, bool precache);

// The texture cache over a texture precache file ("settings/tex_precache.bin"):
// one lazily loaded texture per record, made when the file is read. hd: read the
// "_hd" variant of each image that has one; hd_only: never fall back to the plain
// image. A missing, corrupt or truncated file is logged and leaves the cache empty.
std::unique_ptr<ITextureCache> CreateBinTextureCache(const char* file, bool precache, bool hd, bool hd_only);

} // namespace quarn::resources_impl
