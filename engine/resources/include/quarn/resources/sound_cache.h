#pragma once

#include "quarn/kernel/sound.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/music_fade_data.h"

#include <cstdint>

namespace quarn {

// Samples by alias, described by the Sample elements of resource scripts (with
// Include). A sample is loaded when first asked for or when its group is
// precached, and unloaded by PurgeUnused while none of its copies plays. A later
// definition of an alias replaces the earlier one and releases its sample.
class ISoundCache {
public:
    // The group number that selects every sample.
    static constexpr std::uint32_t all_groups = 0xFFFFFFFFu;

    // Reads the script (and its includes) under a new id; 0 for a null or empty name.
    virtual std::uint32_t UseScript(const char* file) = 0;
    // Drops the script and what it defined last; false when it is not in use.
    virtual bool OffScript(const char* file) = 0;
    // Drops every script and every sample.
    virtual void OffScripts() = 0;
    // Precaching by script is not supported: logs so and answers true.
    virtual bool Precache(const char* file) = 0;
    // Loads the unloaded samples of the group (all_groups: every sample); true when
    // at least one was loaded. Pass group 0 as 0u.
    virtual bool Precache(std::uint32_t group) = 0;
    // Unloads the loaded samples of the group (all_groups: any) that have no
    // playing copy; answers how many.
    virtual std::uint32_t PurgeUnused(std::uint32_t group) = 0;
    // The sample of the alias, loaded now when needed; null for a null or empty
    // alias or while there is no audio system. An alias no script defines is
    // loaded as a file name and kept under that alias. For a defined alias the
    // sample's music fade is copied into fade_data when that is not null; for
    // any other alias fade_data is left as it was.
    virtual sound_handle Get(const char* alias, MusicFadeData* fade_data) = 0;

    virtual ~ISoundCache() = default;
};

} // namespace quarn
