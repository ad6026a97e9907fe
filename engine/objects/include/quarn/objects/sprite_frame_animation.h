#pragma once

#include "quarn/objects/animation.h"
#include "quarn/resources/sprite_desc.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quarn {

class CSprite;

// Steps a sprite through the frames of its kind: each frame is a texture rectangle shown
// for its duration. The mode flags (AniMode) say which way it runs, whether it turns at
// the ends, how often it loops, where it starts and whether it starts by itself.
class CSpriteFrameAnimation : public AAnimation<CSprite> {
public:
    // Frames, mode, loops and start frame of the kind; stopped, unbound.
    explicit CSpriteFrameAnimation(const SpriteDesc& kind);
    CSpriteFrameAnimation(const CSpriteFrameAnimation& other) = default;

    // At least one frame, and endless looping or loops above 0.
    bool IsPlayable() const override;
    void ApplyToOwner() override;
    void ResetToStart() override;
    bool AdvanceFrame() override;
    std::unique_ptr<AAnimation<CSprite>> Clone() const override;
    // Stopped: starts it (autostart) or shows the start frame. Playing: a change of the
    // backward bit turns the direction.
    void SetMode(int mode) override;
    void SetLoops(std::uint32_t loops) override { _loops = loops; }
    // Shows frame index modulo the count; the time spent in the frame stays.
    void SetFrame(std::uint32_t frame) override;
    // Stored modulo the count; shown at once while stopped with a fixed or random start.
    void SetStartFrame(std::uint32_t frame) override;
    int GetMode() const override { return _mode; }
    std::uint32_t GetLoops() const override { return _loops; }
    std::uint32_t GetFrame() const override { return _frame; }
    std::uint32_t GetFrameCount() const override { return _frame_count; }
    std::uint32_t GetLoopSize() const override;
    // The frames' durations times the speed factor, summed; a ping-pong loop shows its
    // inner frames twice and its end frames once.
    float GetLoopTime() const override;

    std::uint32_t GetStartFrame() const { return _start_frame; }
    std::uint32_t GetLoopsDone() const { return _loops_done; }
    int GetDirection() const { return _direction; }
    const std::vector<SpriteDesc::Frame>& GetFrames() const { return _frames; }

private:
    // The start frame by the mode, stored as the start and the current frame.
    void ChooseStartFrame();
    // Puts the frame's rectangle on the owner and takes its duration.
    void ShowFrame();
    bool HasStart() const { return (_mode & (ani_fixed_start | ani_random_start)) != 0; }

    std::vector<SpriteDesc::Frame> _frames;
    std::uint32_t _frame_count = 0;
    int _mode = 0;
    std::uint32_t _loops = 0;
    std::uint32_t _start_frame = 0;
    std::uint32_t _loops_done = 0;
    int _direction = 0; // +1 forward, -1 backward; 0 until the first reset
    std::uint32_t _frame = 0;
};

} // namespace quarn
