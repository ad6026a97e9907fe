#pragma once

#include "quarn/resources/impl/alias_cache.h"
#include "quarn/resources/sound_cache.h"

#include <string>

namespace quarn::resources_impl {

// One Sample element, and the sample once loaded.
struct SoundCacheEntry {
    sound_handle sample; // null while not loaded
    std::string file;
    int max_channels = 4; // 0 or below: the audio system's own limit
    int volume = 100;
    int pan = 0;
    float freq = 1.0f; // pitch factor
    int group = -1; // -1: in no group
    MusicFadeData music_fade;
};

class CSoundCache : public ISoundCache, private AAliasCache<SoundCacheEntry> {
public:
    CSoundCache(const xml_cache_handle& xml, const char* script, bool precache);
    ~CSoundCache() override;

    std::uint32_t UseScript(const char* file) override { return AAliasCache::UseScript(file); }
    bool OffScript(const char* file) override { return AAliasCache::OffScript(file); }
    void OffScripts() override { AAliasCache::OffScripts(); }
    bool Precache(const char* file) override;
    bool Precache(std::uint32_t group) override;
    std::uint32_t PurgeUnused(std::uint32_t group) override;
    sound_handle Get(const char* alias, MusicFadeData* fade_data) override;

    bool OffScript(ScriptId id) { return AAliasCache::OffScript(id); }

private:
    bool ParseElement(const CXmlNode& node, std::string& alias, SoundCacheEntry& entry) override;
    bool IsEntryLoaded(const SoundCacheEntry& entry) const override
    {
        return static_cast<bool>(entry.sample);
    }
    void LoadEntry(const std::string& alias, SoundCacheEntry& entry) override;
};

// Reads the "music_fade" text "volume hold [fade]" (hold and fade in seconds,
// separated by blanks or commas) into fade; fewer than two numbers leave it as it is.
void ParseMusicFade(const std::string& text, MusicFadeData& fade);

} // namespace quarn::resources_impl
