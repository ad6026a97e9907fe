#pragma once

#include "quarn/core/frame_due.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace quarn {

// A frame animation of an owner of type T (a sprite). The owner holds its animation and
// runs Update from its own per-frame update. Time runs at dt x the speed factor.
template <class T> class AAnimation {
public:
    AAnimation() = default;
    // All settings and state but the owner: a copy is unbound.
    AAnimation(const AAnimation& other)
        : _speed(other._speed)
        , _playing(other._playing)
        , _paused(other._paused)
        , _finish(other._finish)
        , _frame_time(other._frame_time)
        , _frame_duration(other._frame_duration)
    {
    }
    AAnimation& operator=(const AAnimation&) = delete;
    virtual ~AAnimation() = default;

    // Whether it can play at all.
    virtual bool IsPlayable() const = 0;
    // Run once the animation is bound to its owner: starts it when its mode says so,
    // else shows its start frame.
    virtual void ApplyToOwner() = 0;
    // Back to the start frame and direction, no loops done.
    virtual void ResetToStart() = 0;
    // Run when the animation ran out; the frame reached last stays shown.
    virtual void ResetToFreeze() { }
    // Steps to the next frame; false when the animation ends instead.
    virtual bool AdvanceFrame() = 0;
    virtual void UpdateFrame(float) { }
    // An unbound copy; null when memory runs out.
    virtual std::unique_ptr<AAnimation> Clone() const = 0;
    virtual void SetSpeedFactor(float speed) { _speed = speed; }
    virtual void SetMode(int mode) = 0;
    virtual void SetLoops(std::uint32_t loops) = 0;
    virtual void SetFrame(std::uint32_t frame) = 0;
    virtual void SetStartFrame(std::uint32_t frame) = 0;
    virtual int GetMode() const = 0;
    virtual std::uint32_t GetLoops() const = 0;
    virtual std::uint32_t GetFrame() const = 0;
    virtual std::uint32_t GetFrameCount() const = 0;
    // Frames shown in one loop.
    virtual std::uint32_t GetLoopSize() const = 0;
    // Seconds of one loop.
    virtual float GetLoopTime() const = 0;

    // Starts afresh when playable: playing, not paused, no stop asked, no time spent in the
    // frame, then ResetToStart. Nothing otherwise.
    void Start()
    {
        if (!IsPlayable())
            return;
        _playing = true;
        _paused = false;
        _finish = false;
        _frame_time = 0.0f;
        ResetToStart();
    }
    // Stops where it stands.
    void Stop() { _playing = _paused = _finish = false; }
    void SetPaused(bool paused) { _paused = paused; }
    // Asks a looping animation to stop at the end of its current loop.
    void Finish() { _finish = true; }

    // Moves time on by dt x speed and steps through every frame whose duration ran out;
    // stops (ResetToFreeze) when AdvanceFrame reports the end. A frame of no duration is
    // stepped past at most once per call, and one call makes at most _s_max_advances steps,
    // so that no duration, however small, keeps it looping. While it plays on it asks the
    // frame loop for the frame the shown one ends in (quarn/core/frame_due.h).
    void Update(float dt)
    {
        if (!_playing || _paused)
            return;
        const float step = dt * _speed;
        if (std::isfinite(step))
            _frame_time += step;
        for (std::uint32_t advances = 0; _frame_time >= _frame_duration; ++advances) {
            if (advances == _s_max_advances) {
                _frame_time = 0.0f;
                break;
            }
            const bool empty_frame = !(_frame_duration > 0.0f);
            _frame_time = empty_frame ? 0.0f : _frame_time - _frame_duration;
            if (!AdvanceFrame()) {
                Stop();
                ResetToFreeze();
                return;
            }
            if (empty_frame)
                break;
        }
        // Frames slower than the loop's leave still frames between them, through
        // which the loop rests: it is asked for the frame this one ends in.
        if (_speed > 0.0f)
            frame_due::within_seconds((_frame_duration - _frame_time) / _speed);
    }

    T* GetOwner() const { return _owner; }
    // Only the binder sets the owner.
    void SetOwner(T* owner) { _owner = owner; }
    float GetSpeedFactor() const { return _speed; }
    bool IsPlaying() const { return _playing; }
    bool IsPaused() const { return _paused; }
    bool IsFinishAsked() const { return _finish; }
    float GetFrameTime() const { return _frame_time; }
    void SetFrameTime(float time) { _frame_time = time; }
    float GetFrameDuration() const { return _frame_duration; }

protected:
    // Steps one Update may make; the rest of a longer step is dropped.
    static constexpr std::uint32_t _s_max_advances = 4096;

    T* _owner = nullptr;
    float _speed = 1.0f;
    bool _playing = false;
    bool _paused = false;
    bool _finish = false;
    float _frame_time = 0.0f; // time spent in the current frame
    float _frame_duration = 0.0f; // duration of the current frame
};

} // namespace quarn
