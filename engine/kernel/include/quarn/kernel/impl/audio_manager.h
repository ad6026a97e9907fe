#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/kernel/audio.h"

namespace quarn {
class ILog;
class IFileSystem;
} // namespace quarn

namespace quarn::kernel_impl {

// Manager of the audio system; GetAudio answers {null, no_availability} once it is gone.
class IAudioManager : public core::ISingleton {
public:
    struct Ini {
        bool enabled = true; // false: no device is opened and every load is silent
        int frequency = 44100; // output rate in Hz
        int unused = 0;
        int sound_volume = 100; // initial global sample volume, 0..100
        int music_volume = 100; // initial global music volume, 0..100
        int sample_max_channels = 4; // copies of one sample that may play at once
        bool music_in_memory = false; // read music files whole before opening them
    };

    virtual core::static_interface<IAudio> GetAudio() = 0;
};

// Opens the default output device at the record's rate; a device that cannot be
// opened is logged and the system runs silent for the rest of the run.
core::static_interface<IAudioManager> CreateBassAudio24(const core::static_interface<ILog>& log,
    const core::static_interface<IFileSystem>& fs, const IAudioManager::Ini& ini);

} // namespace quarn::kernel_impl
