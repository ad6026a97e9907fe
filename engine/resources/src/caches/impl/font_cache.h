#pragma once

#include "quarn/resources/font_cache.h"
#include "quarn/resources/impl/alias_cache.h"
#include "quarn/resources/impl/font_cache_factory.h"

#include <string>

namespace quarn::resources_impl {

// One font of the font script: its file and, once the file was read, its letters,
// texture alias and texture.
struct FontCacheEntry {
    CBitmapFont font; // without letters until its file is read
    std::string file; // as the font script writes it
    std::string texture; // texture alias from the font file
};

class CFontCache : public IFontCache, private AAliasCache<FontCacheEntry> {
public:
    CFontCache(
        const xml_cache_handle& xml, const texture_cache_handle& textures, const char* script, bool precache);
    ~CFontCache() override;

    std::uint32_t UseScript(const char* file) override { return AAliasCache::UseScript(file); }
    bool OffScript(const char* file) override { return AAliasCache::OffScript(file); }
    bool OffScript(std::uint32_t id) override { return AAliasCache::OffScript(id); }
    void OffScripts() override { AAliasCache::OffScripts(); }
    bool Precache(const char* file) override { return AAliasCache::Precache(file); }
    bool Purge(const char*) override { return true; }
    const CBitmapFont& Get(const char* alias) override;

private:
    bool ParseElement(const CXmlNode& node, std::string& alias, FontCacheEntry& entry) override;
    // Loaded means: the texture is there. Precaching fetches textures only.
    bool IsEntryLoaded(const FontCacheEntry& entry) const override
    {
        return static_cast<bool>(entry.font.GetTexture());
    }
    void LoadEntry(const std::string& alias, FontCacheEntry& entry) override;
    // Reads the font file and fills every entry whose alias one of its Font elements names.
    void ReadFontFile(const std::string& file);

    texture_cache_handle _textures;
};

// One Font element of a font file into the entry: texture alias, tracking,
// spacing, the letters line by line and the unknown letter. Without a texture
// alias only the error is logged and the font stays without letters.
void ParseResourceFont(const CXmlNode& node, FontCacheEntry& entry);

} // namespace quarn::resources_impl
