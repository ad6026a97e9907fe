#include "music_cache.h"

#include "quarn/kernel/audio.h"
#include "quarn/kernel/log.h"
#include "quarn/resources/impl/music_cache_factory.h"
#include "quarn/xml/xml_node.h"

namespace quarn::resources_impl {

std::unique_ptr<IMusicCache> CreateMusicCache(const xml_cache_handle& xml, const char* script, bool precache)
{
    return std::make_unique<CMusicCache>(xml, script, precache);
}

CMusicCache::CMusicCache(const xml_cache_handle& xml, const char* script, bool precache)
    : AAliasCache(xml, IncludeRule::none, AliasRule::last_wins, "//ResourceScript/Music")
{
    log_cache_line("Music cache creating...");
    if (script && *script)
        UseScript(script);
    if (precache)
        Precache(nullptr);
}

CMusicCache::~CMusicCache()
{
    log_cache_line("Music cache destroying...");
}

bool CMusicCache::ParseElement(const CXmlNode& node, std::string& alias, MusicCacheEntry& entry)
{
    alias = node.GetAttrAsString("alias", "");
    entry.file = node.GetAttrAsString("file", "");
    // Unlike samples, a track without a volume is silent by default.
    entry.volume = node.GetAttrAsInt("volume", 0);
    return true;
}

void CMusicCache::LoadEntry(const std::string&, MusicCacheEntry& entry)
{
    if (!kernel::audio.available())
        return;
    entry.music = kernel::audio->LoadMusic(entry.file.c_str());
    entry.music->SetDefaultVolume(entry.volume);
}

bool CMusicCache::Precache(const char*)
{
    if (kernel::log.available())
        kernel::log->Debug("CMusicCache::Precache() not implemented yet.");
    return true;
}

std::uint32_t CMusicCache::PurgeUnused()
{
    if (kernel::log.available())
        kernel::log->Debug("CMusicCache::PurgeUnused() not implemented yet.");
    return 0;
}

music_handle CMusicCache::Get(const char* alias)
{
    if (!alias || !*alias)
        return {};
    if (Item* item = FindLoaded(alias))
        return item->entry.music;
    if (!kernel::audio.available())
        return {};
    // Taken as a file name; the track keeps the default volume it opened with.
    MusicCacheEntry entry;
    entry.music = kernel::audio->LoadMusic(alias);
    entry.volume = 100;
    const music_handle music = entry.music;
    Define(alias, 0, std::move(entry));
    return music;
}

} // namespace quarn::resources_impl
