#pragma once

#include "quarn/registry/rm.h"

#include <cstdint>

namespace quarn {

// Names for render states of the graphics system, from RenderState elements of
// resource scripts. A state is registered the first time its id is asked for.
class IRenderStateCache {
public:
    // Reads the script under a new id; 0 for a null or empty name.
    virtual std::uint32_t UseScript(const char* file) = 0;
    // Drops the script and the aliases it defined last; false when it is not in use.
    // The graphics system keeps the states registered for them.
    virtual bool OffScript(const char* file) = 0;
    virtual bool OffScript(std::uint32_t id) = 0;
    virtual void OffScripts() = 0;
    // Nothing to do for render states; true for any name.
    virtual bool Precache(const char* file) = 0;
    virtual bool Purge(const char* file) = 0;
    // The graphics system's id of the alias's state; 1 (the default state) for a
    // null, empty or unknown alias.
    virtual std::uint32_t Get(const char* alias) = 0;

    virtual ~IRenderStateCache() = default;
};

} // namespace quarn
