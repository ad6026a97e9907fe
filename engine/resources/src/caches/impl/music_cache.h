#pragma once

#include "quarn/resources/impl/alias_cache.h"
#include "quarn/resources/music_cache.h"

#include <string>

namespace quarn::resources_impl {

// One Music element, and the track once opened.
struct MusicCacheEntry {
    music_handle music; // null until first asked for
    std::string file;
    int volume = 0; // the track's default volume once opened
};

class CMusicCache : public IMusicCache, private AAliasCache<MusicCacheEntry> {
public:
    CMusicCache(const xml_cache_handle& xml, const char* script, bool precache);
    ~CMusicCache() override;

    std::uint32_t UseScript(const char* file) override { return AAliasCache::UseScript(file); }
    bool OffScript(const char* file) override { return AAliasCache::OffScript(file); }
    void OffScripts() override { AAliasCache::OffScripts(); }
    bool Precache(const char* file) override;
    std::uint32_t PurgeUnused() override;
    music_handle Get(const char* alias) override;

    bool OffScript(ScriptId id) { return AAliasCache::OffScript(id); }

private:
    bool ParseElement(const CXmlNode& node, std::string& alias, MusicCacheEntry& entry) override;
    bool IsEntryLoaded(const MusicCacheEntry& entry) const override { return static_cast<bool>(entry.music); }
    void LoadEntry(const std::string& alias, MusicCacheEntry& entry) override;
};

} // namespace quarn::resources_impl
