#pragma once

#include "alayer/mixer.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/music.h"

#include <memory>

namespace quarn::kernel_impl {

// A music track decoded as it plays, from a file or from read data it keeps alive.
// Destroying it frees the stream, then lets the data go.
class CBassStream final : public IMusic, public core::referrable {
public:
    CBassStream(std::shared_ptr<alayer::Mixer> mixer, alayer::Handle handle, read_data_handle data);
    ~CBassStream() override;
    CBassStream(const CBassStream&) = delete;
    CBassStream& operator=(const CBassStream&) = delete;

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }

    void SetDefaultVolume(int volume) override;
    int GetDefaultVolume() override { return _default_volume; }
    void Play(int volume, bool restart) override;
    channel_handle PlayEx(int volume, bool loop, bool restart) override;

    // Plays at volume (no sentinel) and answers the stream's handle, 0 when inert.
    alayer::Handle _Play(int volume, bool loop, bool restart);

private:
    std::shared_ptr<alayer::Mixer> _mixer;
    alayer::Handle _handle;
    read_data_handle _data; // the bytes a memory stream reads; null for a file stream
    int _default_volume = 100;
    std::shared_ptr<std::uint32_t> _plays; // counts _Play calls; its channels compare against it
};

} // namespace quarn::kernel_impl
