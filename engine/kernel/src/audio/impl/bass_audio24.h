#pragma once

#include "alayer/device.h"
#include "alayer/mixer.h"
#include "quarn/kernel/impl/audio_manager.h"

#include <memory>

namespace quarn::kernel_impl {

// The kernel's audio system over our audio layer: the output device, the global
// volumes, and the samples and music tracks loaded through the file system. Loads
// never fail outright: they log why and hand out objects that play nothing.
class CBassAudio24 final : public IAudio, public IAudioManager, public core::singleton<CBassAudio24> {
public:
    static core::static_interface<IAudioManager> Create(const core::static_interface<ILog>& log,
        const core::static_interface<IFileSystem>& fs, const IAudioManager::Ini& ini)
    {
        return create<IAudioManager>(log, fs, ini);
    }

    ~CBassAudio24() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IAudio> GetAudio() override { return face<IAudio>(); }

    music_handle LoadMusic(const char* file) override;
    music_handle LoadFeed(std::shared_ptr<IPcmFeed> feed) override;
    sound_handle LoadSound(const char* file) override;
    void SetGlobalMusicVolume(int volume) override;
    void SetGlobalSoundVolume(int volume) override;
    int GetGlobalMusicVolume() override;
    int GetGlobalSoundVolume() override;
    void Start() override;
    void Pause() override;
    void Stop() override;

private:
    friend class core::singleton<CBassAudio24>;

    CBassAudio24(const core::static_interface<ILog>& log, const core::static_interface<IFileSystem>& fs,
        const IAudioManager::Ini& ini);

    // The log while it exists, else null.
    ILog* Log() const { return _log.available() ? _log.get() : nullptr; }
    void OpenDevice(int frequency);
    music_handle InertMusic() const;
    music_handle LoadMusicFromMemory(const char* file);
    music_handle LoadMusicFromDisk(const char* file);

    core::static_interface<ILog> _log;
    core::static_interface<IFileSystem> _fs;
    bool _no_sound;
    int _max_channels;
    bool _music_in_memory;
    std::shared_ptr<alayer::Mixer> _mixer; // shared with every loaded object, so none outlives it
    std::unique_ptr<alayer::Device> _device; // null without a sound device
};

} // namespace quarn::kernel_impl
