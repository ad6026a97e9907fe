#pragma once

#include "quarn/core/dynamic_interface.h"
#include "quarn/core/referrable.h"

namespace quarn {

// One playing sound: a copy of a sample or a music stream. Levels: volume 0..100,
// pan -100 (left)..+100 (right), pitch a factor of the sound's own rate. A channel
// that could not be had plays nothing: its setters do nothing and its getters
// answer 0, 1.0 for the pitch and false. Releasing the last handle stops the sound.
class IChannel : public core::IReferrable {
public:
    virtual ~IChannel() = default;

    virtual void SetVolume(int volume) = 0;
    virtual void SetPanning(int pan) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual int GetVolume() = 0;
    virtual int GetPanning() = 0;
    virtual float GetPitch() = 0;
    // Seconds from the start of the sound.
    virtual float GetTime() = 0;
    virtual void SetTime(float seconds) = 0;
    virtual void Pause() = 0;
    // Plays on from where it stands.
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    // Playing, waiting for data, or paused. Whoever asks either while the sound
    // plays waits for its end: the frame loop is asked for a frame then
    // (quarn/core/frame_due.h).
    virtual bool IsActive() = 0;
    virtual bool IsPlaying() = 0;
    // Moves volume, pan and pitch over seconds; a volume of -100 fades out and
    // stops the sound. Each value outside its range (volume 0..100 or -100, pan
    // -100..100, pitch above 0) leaves its attribute alone.
    virtual void SlideTo(float seconds, int volume, int pan, float pitch) = 0;
    virtual bool IsSliding() = 0;
};

using channel_handle = core::dynamic_interface<IChannel>;

} // namespace quarn
