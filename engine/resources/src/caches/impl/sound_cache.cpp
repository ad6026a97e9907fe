#include "sound_cache.h"

#include "quarn/core/param.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/log.h"
#include "quarn/resources/impl/sound_cache_factory.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node.h"

#include <cmath>
#include <limits>
#include <vector>

namespace quarn::resources_impl {

namespace {

// The values by which the audio system means a sample's own defaults.
constexpr int k_own_volume = -200;
constexpr int k_own_pan = -201;
constexpr float k_own_pitch = -202.0f;

// Seconds as whole milliseconds, truncated; kept within the int range so that
// content cannot overflow the conversion.
int SecondsToMs(float seconds)
{
    const double ms = static_cast<double>(seconds) * 1000.0;
    if (std::isnan(ms))
        return 0;
    if (ms >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (ms <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(ms);
}

bool InGroup(const SoundCacheEntry& entry, std::uint32_t group)
{
    return group == ISoundCache::all_groups || static_cast<std::uint32_t>(entry.group) == group;
}

} // namespace

std::unique_ptr<ISoundCache> CreateSoundCache(const xml_cache_handle& xml, const char* script, bool precache)
{
    return std::make_unique<CSoundCache>(xml, script, precache);
}

void ParseMusicFade(const std::string& text, MusicFadeData& fade)
{
    std::vector<std::string> tokens;
    if (parsers::tokenize(tokens, text, " ,") < 2)
        return;
    fade.volume = core::param(tokens[0]).as_int();
    fade.hold = SecondsToMs(core::param(tokens[1]).as_float());
    if (tokens.size() > 2)
        fade.fade = SecondsToMs(core::param(tokens[2]).as_float());
}

CSoundCache::CSoundCache(const xml_cache_handle& xml, const char* script, bool precache)
    : AAliasCache(xml, IncludeRule::nested, AliasRule::last_wins, "//ResourceScript/Sample")
{
    log_cache_line("Sample cache creating...");
    if (script && *script)
        UseScript(script);
    if (precache)
        Precache(nullptr);
}

CSoundCache::~CSoundCache()
{
    log_cache_line("Sample cache destroying...");
}

bool CSoundCache::ParseElement(const CXmlNode& node, std::string& alias, SoundCacheEntry& entry)
{
    alias = node.GetAttrAsString("alias", "");
    entry.file = node.GetAttrAsString("file", "");
    entry.max_channels = node.GetAttrAsInt("max_channels", 4);
    entry.volume = node.GetAttrAsInt("volume", 100);
    entry.pan = node.GetAttrAsInt("pan", 0);
    entry.freq = node.GetAttrAsFloat("freq", 100.0f) / 100.0f;
    entry.group = node.GetAttrAsInt("group", -1);
    std::string fade;
    if (node.GetAttr("music_fade", fade, ""))
        ParseMusicFade(fade, entry.music_fade);
    return true;
}

void CSoundCache::LoadEntry(const std::string&, SoundCacheEntry& entry)
{
    if (!kernel::audio.available())
        return;
    entry.sample = kernel::audio->LoadSound(entry.file.c_str());
    if (entry.max_channels > 0)
        entry.sample->SetMaxChannels(entry.max_channels);
    entry.sample->SetDefaultParams(entry.volume, entry.pan, entry.freq);
}

bool CSoundCache::Precache(const char*)
{
    if (kernel::log.available())
        kernel::log->Debug("CSoundCache::Precache() not implemented yet.");
    return true;
}

bool CSoundCache::Precache(std::uint32_t group)
{
    bool loaded = false;
    for (auto& [alias, item] : Entries().items()) {
        if (!InGroup(item.entry, group) || item.entry.sample)
            continue;
        LoadEntry(alias, item.entry);
        loaded = loaded || static_cast<bool>(item.entry.sample);
    }
    return loaded;
}

std::uint32_t CSoundCache::PurgeUnused(std::uint32_t group)
{
    std::uint32_t released = 0;
    for (auto& [alias, item] : Entries().items()) {
        (void)alias;
        SoundCacheEntry& entry = item.entry;
        if (!entry.sample || !InGroup(entry, group) || entry.sample->IsActive())
            continue;
        entry.sample.reset();
        ++released;
    }
    return released;
}

sound_handle CSoundCache::Get(const char* alias, MusicFadeData* fade_data)
{
    if (!alias || !*alias)
        return {};
    if (Item* item = FindLoaded(alias)) {
        if (fade_data)
            *fade_data = item->entry.music_fade;
        return item->entry.sample;
    }
    if (!kernel::audio.available())
        return {};
    // Taken as a file name; the sample keeps the audio system's defaults.
    SoundCacheEntry entry;
    entry.sample = kernel::audio->LoadSound(alias);
    entry.file = alias;
    entry.max_channels = 0;
    entry.volume = k_own_volume;
    entry.pan = k_own_pan;
    entry.freq = k_own_pitch;
    const sound_handle sample = entry.sample;
    Define(alias, 0, std::move(entry));
    return sample;
}

} // namespace quarn::resources_impl
