#pragma once

#include "alayer/mixer.h"
#include "quarn/kernel/sound.h"

#include <memory>

namespace quarn::kernel_impl {

// A loaded sample; handle 0 makes it inert (it loads as nothing and plays nothing).
// Destroying it frees the sample and stops its copies.
class CBassSound final : public ISound, public core::referrable {
public:
    CBassSound(std::shared_ptr<alayer::Mixer> mixer, alayer::Handle handle);
    ~CBassSound() override;
    CBassSound(const CBassSound&) = delete;
    CBassSound& operator=(const CBassSound&) = delete;

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }

    void SetMaxChannels(int count) override;
    int GetMaxChannels() override;
    bool IsActive() override;
    void SetDefaultParams(int volume, int pan, float pitch) override;
    int GetDefaultVolume() override { return _default_volume; }
    int GetDefaultPan() override { return _default_pan; }
    float GetDefaultPitch() override { return _default_pitch; }
    void Play(int volume, int pan, float pitch, bool override) override;
    channel_handle PlayEx(int volume, bool loop, int pan, float pitch, bool override) override;

private:
    // Starts one copy with the defaults put in for their sentinels; the copy's
    // handle, 0 when none could be had.
    alayer::Handle Start(int volume, bool loop, int pan, float pitch, bool override);

    std::shared_ptr<alayer::Mixer> _mixer;
    alayer::Handle _handle;
    int _default_volume = 100;
    int _default_pan = 0;
    float _default_pitch = 1.0f;
};

} // namespace quarn::kernel_impl
