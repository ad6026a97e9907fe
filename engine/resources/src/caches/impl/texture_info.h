#pragma once

#include "quarn/resources/texture_cache.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::resources_impl {

// One loaded texture as DebugLogState lists it.
struct TextureInfo {
    std::string file;
    std::uint64_t size = 0; // bytes of the storage: width x height x 4
};

bool IsTextureInfoFileLess(const TextureInfo& a, const TextureInfo& b);
bool IsTextureInfoSizeMore(const TextureInfo& a, const TextureInfo& b);

// The info of a loaded texture read from file.
TextureInfo MakeTextureInfo(const std::string& file, const ITexture& texture);

// Sorts the list (type 1 by file name, else by size, largest first) and writes it
// into the log: the sum in bold, then one line per texture; nothing without a log.
void LogTextureCacheState(std::vector<TextureInfo>& textures, ITextureCache::DebugLogType type);

} // namespace quarn::resources_impl
