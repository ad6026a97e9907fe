#pragma once

#include "quarn/core/dynamic_interface.h"
#include "quarn/core/referrable.h"
#include "quarn/kernel/channel.h"

namespace quarn {

// An opened music track, played on its one channel. Volume -200 stands for the
// track's default volume. A track that failed to open plays nothing.
class IMusic : public core::IReferrable {
public:
    virtual ~IMusic() = default;

    // -200 gives 100 and a negative volume 0.
    virtual void SetDefaultVolume(int volume) = 0;
    virtual int GetDefaultVolume() = 0;
    // Plays without loop; restart false goes on from where the track stands.
    virtual void Play(int volume, bool restart) = 0;
    // As Play, with a loop flag; the track plays while the returned channel is
    // held. Never null.
    virtual channel_handle PlayEx(int volume, bool loop, bool restart) = 0;
};

using music_handle = core::dynamic_interface<IMusic>;

} // namespace quarn
