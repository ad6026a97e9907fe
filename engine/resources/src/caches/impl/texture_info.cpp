#include "texture_info.h"

#include "quarn/kernel/log.h"

#include <algorithm>

namespace quarn::resources_impl {

namespace {

int Kilobytes(std::uint64_t bytes)
{
    return static_cast<int>(std::min<std::uint64_t>(bytes / 1024, 0x7FFFFFFF));
}

} // namespace

bool IsTextureInfoFileLess(const TextureInfo& a, const TextureInfo& b)
{
    return a.file < b.file;
}

bool IsTextureInfoSizeMore(const TextureInfo& a, const TextureInfo& b)
{
    return a.size > b.size;
}

TextureInfo MakeTextureInfo(const std::string& file, const ITexture& texture)
{
    const auto width = static_cast<std::uint64_t>(std::max(texture.GetWidth(), 0));
    const auto height = static_cast<std::uint64_t>(std::max(texture.GetHeight(), 0));
    return { file, width * height * 4 };
}

void LogTextureCacheState(std::vector<TextureInfo>& textures, ITextureCache::DebugLogType type)
{
    std::stable_sort(
        textures.begin(), textures.end(), type == 1 ? IsTextureInfoFileLess : IsTextureInfoSizeMore);
    if (!kernel::log.available())
        return;
    std::uint64_t sum = 0;
    for (const TextureInfo& info : textures)
        sum += info.size;
    kernel::log->Write(1, true, "Texture cache state. Full size of loaded textures %dK", Kilobytes(sum));
    for (const TextureInfo& info : textures)
        kernel::log->Write(1, false, "%dK\t: %s", Kilobytes(info.size), info.file.c_str());
}

} // namespace quarn::resources_impl
