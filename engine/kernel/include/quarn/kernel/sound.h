#pragma once

#include "quarn/core/dynamic_interface.h"
#include "quarn/core/referrable.h"
#include "quarn/kernel/channel.h"

namespace quarn {

// A loaded sound sample. In every play call volume -200, pan -201 and pitch
// -202.0 stand for the sample's own defaults. A sample that failed to load plays
// nothing.
class ISound : public core::IReferrable {
public:
    virtual ~ISound() = default;

    // How many copies may play at once.
    virtual void SetMaxChannels(int count) = 0;
    // 0 for a sample that failed to load.
    virtual int GetMaxChannels() = 0;
    // Some copy exists (playing or paused).
    virtual bool IsActive() = 0;
    // -200, -201 and -202.0 give 100, 0 and 1.0; a negative volume becomes 0, the
    // pan is kept within -100..100 and the pitch at 0.01 or above.
    virtual void SetDefaultParams(int volume, int pan, float pitch) = 0;
    virtual int GetDefaultVolume() = 0;
    virtual int GetDefaultPan() = 0;
    virtual float GetDefaultPitch() = 0;
    // Starts a copy without loop. With every copy busy, override takes over the
    // copy that has played longest; without it nothing plays.
    virtual void Play(int volume, int pan, float pitch, bool override) = 0;
    // As Play, with a loop flag; the copy lasts while the returned channel is held.
    // Never null; the channel plays nothing when no copy could be had.
    virtual channel_handle PlayEx(int volume, bool loop, int pan, float pitch, bool override) = 0;
};

using sound_handle = core::dynamic_interface<ISound>;

} // namespace quarn
