#pragma once

#include "quarn/registry/rm.h"
#include "quarn/resources/cursor_desc.h"

#include <cstdint>

namespace quarn {

// Cursor kinds by alias, from Cursor elements of cursor scripts. It holds
// descriptions only: the cursor system makes the sprite and emitter a kind
// names when the cursor is set.
class ICursorCache {
public:
    // Reads the script under a new id; 0 for a null or empty name.
    virtual std::uint32_t UseScript(const char* file) = 0;
    // Drops the script and the aliases it defined last; false when it is not in use.
    virtual bool OffScript(const char* file) = 0;
    virtual bool OffScript(std::uint32_t id) = 0;
    virtual void OffScripts() = 0;
    // Nothing to load for descriptions: true, and 0 released.
    virtual bool Precache(const char* file) = 0;
    virtual std::uint32_t PurgeUnused() = 0;
    // The kind of the alias; for a null, empty or unknown alias the zero kind
    // (nothing but the platform arrow). Valid until the alias is redefined or dropped.
    virtual const CursorDesc& Get(const char* alias) = 0;

    virtual ~ICursorCache() = default;
};

} // namespace quarn
