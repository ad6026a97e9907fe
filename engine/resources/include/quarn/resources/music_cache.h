#pragma once

#include "quarn/kernel/music.h"
#include "quarn/registry/rm.h"

#include <cstdint>

namespace quarn {

// Music tracks by alias, described by the Music elements of resource scripts
// (Include is not read). A track is opened when first asked for and stays open
// until its script is dropped; nothing is precached or purged.
class IMusicCache {
public:
    // Reads the script under a new id; 0 for a null or empty name.
    virtual std::uint32_t UseScript(const char* file) = 0;
    // Drops the script and releases the tracks it defined last; false when it is
    // not in use. A player still holding a track keeps it alive.
    virtual bool OffScript(const char* file) = 0;
    // Drops every script and every track.
    virtual void OffScripts() = 0;
    // Not supported: logs so and answers true.
    virtual bool Precache(const char* file) = 0;
    // Not supported: logs so and answers 0.
    virtual std::uint32_t PurgeUnused() = 0;
    // The track of the alias, opened now when needed; the same object on every
    // request. Null for a null or empty alias or while there is no audio system.
    // An alias no script defines is opened as a file name and kept.
    virtual music_handle Get(const char* alias) = 0;

    virtual ~IMusicCache() = default;
};

} // namespace quarn
