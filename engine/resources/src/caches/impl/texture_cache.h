#pragma once

#include "quarn/resources/impl/alias_cache.h"
#include "quarn/resources/texture_cache.h"

#include <string>

namespace quarn::resources_impl {

// One texture of the script cache: what loads it, and the texture once loaded.
struct TextureCacheEntry {
    texture_handle texture; // null while not loaded
    std::string file;
    int flags = 0; // 1 mipmap, 2 gray
    int limit = -1; // transparency limit; -1: no transparency map
};

// Textures by alias from the Texture elements of resource scripts (with Include),
// and by file path. Entries made by a lookup by path, by GetGrayed and by Remember
// belong to no script. A texture is named after its key, so it reports its alias.
class CTextureCache : public ITextureCache, private AAliasCache<TextureCacheEntry> {
public:
    CTextureCache(const xml_cache_handle& xml, const char* script, bool precache);
    ~CTextureCache() override;

    void AddTextureCacheEntry(const char*, const char*) override { }
    std::uint32_t UseScript(const char* file) override { return AAliasCache::UseScript(file); }
    bool OffScript(const char* file) override { return AAliasCache::OffScript(file); }
    void OffScripts() override { AAliasCache::OffScripts(); }
    bool Precache(const char* file) override { return AAliasCache::Precache(file); }
    std::uint32_t PurgeUnused() override { return AAliasCache::PurgeUnused(); }
    // Its textures cannot reload themselves, so none is ever discarded.
    std::uint32_t DiscardAll(bool) override { return 0; }
    std::uint32_t DiscardDelayed() override { return 0; }
    texture_handle Get(const char* name, int flags) override;
    texture_handle GetGrayed(const texture_handle& texture) override;
    bool Remember(const texture_handle& texture) override;
    bool Forget(const texture_handle& texture) override;
    void DebugLogState(DebugLogType type) override;
    bool OffScript(std::uint32_t id) override { return AAliasCache::OffScript(id); }

    // The key a name is filed under: an alias as it is; a path (a name holding
    // ':', '\', '/' or '.') unified, with "(GRAY)" in front for flag 2 and
    // "(flags)" behind for any other flag.
    static std::string MakeKey(const char* name, int flags);

private:
    // Reads the root's defaults, then its Texture children.
    void ReadElements(ScriptId id, const std::string& name, const CXmlFile& document) override;
    bool ParseElement(const CXmlNode& node, std::string& alias, TextureCacheEntry& entry) override;
    bool IsEntryLoaded(const TextureCacheEntry& entry) const override
    {
        return static_cast<bool>(entry.texture);
    }
    void LoadEntry(const std::string& key, TextureCacheEntry& entry) override;
    // Only the cache and the caller hold it.
    bool IsEntryUnused(const TextureCacheEntry& entry) const override;
    void UnloadEntry(TextureCacheEntry& entry) override { entry.texture.reset(); }

    // Defaults of the root of the document being read.
    int _default_limit = 2;
    bool _default_map = false;
};

} // namespace quarn::resources_impl
