#pragma once

#include "quarn/core/geometry.h"
#include "quarn/objects/effect.h"

namespace quarn {

class CXmlNode;

// Moves its target at a constant speed and wraps it around a rectangle, so a
// strip of clouds or a ribbon scrolls without end: the target leaves one side
// completely before it comes back in from the other. It adds a relative
// position to the target's sums, as a move or as an offset.
class CScrollEffect : public AEffect {
public:
    // Reads "offset", "speed", "start_pos" and "rect" (left, top, width, height).
    explicit CScrollEffect(const CXmlNode& node);
    // The settings; the scroll offset starts at 0 until the copy is played.
    CScrollEffect(const CScrollEffect& other);

    void Load(const CXmlNode& node);
    std::shared_ptr<AEffect> Clone() const override;

    const core::vector2f& GetSpeed() const { return _speed; }
    const core::rect2<float>& GetRect() const { return _rect; }
    const core::point2<float>& GetStartPos() const { return _start_pos; }
    int GetChangeMask() const { return _change_mask; }
    // The accumulated scroll offset.
    double GetPosX() const { return _pos_x; }
    double GetPosY() const { return _pos_y; }

protected:
    void DoRewind(Where where) override;
    void DoUpdate(float dt, int change_mask, EffectTargetSummator& sums) override;

private:
    core::vector2f _speed;
    core::rect2<float> _rect;
    int _change_mask = 3;
    double _pos_x = 0.0;
    double _pos_y = 0.0;
    core::point2<float> _start_pos;
};

} // namespace quarn
