#pragma once

#include "quarn/resources/cursor_cache.h"
#include "quarn/resources/impl/alias_cache.h"

#include <string>

namespace quarn::resources_impl {

// Cursor kinds from the Cursor elements of "//ResourceScript/Cursor" (no
// includes); the last definition of an alias wins.
class CCursorCache : public ICursorCache, private AAliasCache<CursorDesc> {
public:
    // Every field empty or zero but the platform arrow: what an unknown alias answers.
    static const CursorDesc zero;

    CCursorCache(const xml_cache_handle& xml, const char* script, bool precache);
    ~CCursorCache() override;

    std::uint32_t UseScript(const char* file) override { return AAliasCache::UseScript(file); }
    bool OffScript(const char* file) override { return AAliasCache::OffScript(file); }
    bool OffScript(std::uint32_t id) override { return AAliasCache::OffScript(id); }
    void OffScripts() override { AAliasCache::OffScripts(); }
    bool Precache(const char* file) override;
    std::uint32_t PurgeUnused() override;
    const CursorDesc& Get(const char* alias) override;

private:
    bool ParseElement(const CXmlNode& node, std::string& alias, CursorDesc& entry) override;
};

// The flag words of "sprite_mode" (TAILED, ANIMATE, ANIMATEIDLE) and of
// "emitter_mode" (ONTOP, MOVEASWHOLE), split at blanks, commas and '|'; words
// match exactly and others add nothing.
int ParseCursorSpriteMode(const std::string& text);
int ParseCursorEmitterMode(const std::string& text);
// One exact word of "system": NONE or empty 0, ARROW 1 .. CROSS 6; other text 0.
int ParseCursorSystem(const std::string& text);

} // namespace quarn::resources_impl
