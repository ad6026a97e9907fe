#pragma once

#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache_entry.h"
#include "quarn/resources/sprite_desc.h"

#include <cstdint>
#include <string>

namespace quarn {

// Sprite kinds by alias, from the Sprite elements of resource scripts (with Include). A
// kind's texture and render state are resolved when it is first asked for or precached; a
// later definition of an alias replaces the earlier one.
class ISpriteCache {
public:
    // Files a copy of the entry under the alias (script id included), replacing an entry
    // already there; an empty alias is ignored.
    virtual void AddSpriteCacheEntry(const char* alias, const SpriteCacheEntry& entry) = 0;
    // Reads the script (and its includes) under a new id; 0 for a null or empty name.
    virtual std::uint32_t UseScript(const char* file) = 0;
    // Drops the script and the kinds it defined last; false when it is not in use.
    virtual bool OffScript(const char* file) = 0;
    virtual bool OffScript(std::uint32_t id) = 0;
    // Drops every script and every kind.
    virtual void OffScripts() = 0;
    // Loads the textures of the script's kinds (null: of every kind); false for a script
    // that is not in use.
    virtual bool Precache(const char* file) = 0;
    // Nothing to do; true.
    virtual bool Purge(const char* file) = 0;
    // Unloads the kinds whose texture nothing but these kinds and the texture cache holds;
    // true when some texture was let go.
    virtual bool PurgeUnused() = 0;
    // The kind of the alias, loaded now when needed; the empty kind for a null, empty or
    // unknown alias. The reference lives until the alias is erased or redefined.
    virtual const SpriteDesc& Get(const char* alias) = 0;
    // Whether a script defines the alias.
    virtual bool Has(const char* alias) = 0;
    virtual bool Has(const std::string& alias) = 0;

    virtual ~ISpriteCache() = default;
};

} // namespace quarn
