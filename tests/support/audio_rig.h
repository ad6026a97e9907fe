#pragma once

// The real audio system on SDL's dummy output, with a memory file system and a
// recording log in their slots, for tests of the code that plays through it.
// Header-only.

#include "memory_file_system.h"
#include "quarn/core/static_interface.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/impl/audio_manager.h"
#include "quarn/registry/kernel.h"
#include "recording_log.h"
#include "scoped_env.h"
#include "scoped_slot.h"

namespace quarn::test {

class AudioRig {
public:
    explicit AudioRig(const kernel_impl::IAudioManager::Ini& ini = {})
    {
        _manager = kernel_impl::CreateBassAudio24(kernel::log.handle(), kernel::fs.handle(), ini);
        kernel::audio.fill(_manager->GetAudio());
    }
    ~AudioRig()
    {
        kernel::audio.empty();
        if (_manager.available())
            _manager->Destroy();
    }
    AudioRig(const AudioRig&) = delete;
    AudioRig& operator=(const AudioRig&) = delete;

    IAudio& audio() { return *kernel::audio.get(); }

    RecordingLog log;
    MemoryFileSystem fs;

private:
    ScopedEnv _driver { "SDL_AUDIODRIVER", "dummy" };
    ScopedSlot<kernel::layer, ILog> _log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IFileSystem> _fs_slot { kernel::fs, &fs };
    core::static_interface<kernel_impl::IAudioManager> _manager;
};

} // namespace quarn::test
