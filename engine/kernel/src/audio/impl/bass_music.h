#pragma once

#include "alayer/mixer.h"
#include "quarn/kernel/music.h"

#include <memory>

namespace quarn::kernel_impl {

// The music object that plays nothing: what a failed load gives, and what a
// tracker module loads as (it holds the module until it goes).
class CBassMusic final : public IMusic, public core::referrable {
public:
    CBassMusic(std::shared_ptr<alayer::Mixer> mixer, alayer::Handle module);
    ~CBassMusic() override;
    CBassMusic(const CBassMusic&) = delete;
    CBassMusic& operator=(const CBassMusic&) = delete;

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }

    void SetDefaultVolume(int) override { }
    int GetDefaultVolume() override { return 100; }
    void Play(int, bool) override { }
    // A channel that plays nothing.
    channel_handle PlayEx(int volume, bool loop, bool restart) override;

private:
    std::shared_ptr<alayer::Mixer> _mixer;
    alayer::Handle _module;
};

} // namespace quarn::kernel_impl
