#pragma once

#include "alayer/mixer.h"
#include "quarn/kernel/channel.h"

#include <memory>

namespace quarn::kernel_impl {

// A playing copy of a sample or a playing stream. Handle 0 (no channel could be
// had) makes every call a no-op. Destroying the object stops the sound, unless
// the stream has been played again since this channel was handed out (latest
// then holds another number than serial): a track restarted through a new
// channel must not stop when the old channel goes.
class CBassChannel final : public IChannel, public core::referrable {
public:
    CBassChannel(std::shared_ptr<alayer::Mixer> mixer, alayer::Handle handle,
        std::shared_ptr<const std::uint32_t> latest = nullptr, std::uint32_t serial = 0);
    ~CBassChannel() override;
    CBassChannel(const CBassChannel&) = delete;
    CBassChannel& operator=(const CBassChannel&) = delete;

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }

    void SetVolume(int volume) override;
    void SetPanning(int pan) override;
    void SetPitch(float pitch) override;
    int GetVolume() override;
    int GetPanning() override;
    float GetPitch() override;
    float GetTime() override;
    void SetTime(float seconds) override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    bool IsActive() override;
    bool IsPlaying() override;
    void SlideTo(float seconds, int volume, int pan, float pitch) override;
    bool IsSliding() override;

    alayer::Handle handle() const { return _handle; }

private:
    // The channel's own rate; 0 when it has none.
    int OwnRate() const;
    // Whoever asks whether the sound still plays waits for its end, left seconds
    // away (none when below 0): the frame loop, resting on a still picture, is
    // asked for a frame then.
    static void AskForTheEnd(double left);

    std::shared_ptr<alayer::Mixer> _mixer;
    alayer::Handle _handle;
    std::shared_ptr<const std::uint32_t> _latest; // the stream's play count; null for sample copies
    std::uint32_t _serial;
};

} // namespace quarn::kernel_impl
