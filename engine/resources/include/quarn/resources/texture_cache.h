#pragma once

#include "quarn/kernel/texture.h"
#include "quarn/registry/rm.h"

#include <cstdint>

namespace quarn {

// Textures by alias (Texture elements of resource scripts) or by file path, with
// their gray copies. Two implementations: one driven by scripts, one by the
// texture precache file; both answer this interface.
class ITextureCache {
public:
    // How DebugLogState orders its list: 1 by file name, anything else by size.
    using DebugLogType = int;

    // Files a resident texture loaded at once from the file under the alias (the
    // precache-file cache); the script cache ignores it.
    virtual void AddTextureCacheEntry(const char* alias, const char* file) = 0;
    // Reads the script (and its includes) under a new id; 0 for a null or empty name
    // and for a cache that reads no scripts.
    virtual std::uint32_t UseScript(const char* file) = 0;
    // Drops the script and its entries; false when it is not in use.
    virtual bool OffScript(const char* file) = 0;
    // Drops every script and every entry.
    virtual void OffScripts() = 0;
    // Loads the unloaded entries of the script (null: of every script).
    virtual bool Precache(const char* file) = 0;
    // Releases the textures nobody but the cache holds; answers how many. Their
    // entries stay and load again on the next Get.
    virtual std::uint32_t PurgeUnused() = 0;
    // Asks each texture that can reload itself and is not resident to give its
    // video memory back, now or after the frame; answers how many were asked.
    virtual std::uint32_t DiscardAll(bool now) = 0;
    // After the frame: discards the textures still marked for a delayed discard
    // (those drawn since were unmarked); answers how many.
    virtual std::uint32_t DiscardDelayed() = 0;
    // The texture of an alias, or of a file path with flags (1 mipmap, 2 gray);
    // null for a null or empty name or when it cannot be loaded.
    virtual texture_handle Get(const char* name, int flags) = 0;
    // The gray copy of the texture (itself when already gray); null when none can be made.
    virtual texture_handle GetGrayed(const texture_handle& texture) = 0;
    // Keeps a texture made elsewhere under its name; false for none or no name.
    virtual bool Remember(const texture_handle& texture) = 0;
    // Erases the entry under the texture's name, whatever texture it holds; false
    // when there is none.
    virtual bool Forget(const texture_handle& texture) = 0;
    // Writes the loaded textures and their sizes into the log, sorted by file name
    // (type 1) or by size.
    virtual void DebugLogState(DebugLogType type) = 0;
    virtual ~ITextureCache() = default;
    // Drops the script with that id and its entries.
    virtual bool OffScript(std::uint32_t id) = 0;
};

} // namespace quarn
