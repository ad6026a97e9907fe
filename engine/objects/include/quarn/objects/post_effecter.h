#pragma once

namespace quarn {

class AGfxObject;
struct EffectTargetSummator;

// Receives every transform change of an object that names it (a container composing its own
// transform with its children's).
class IPostEffecter {
public:
    // Called after the object's transform changed; change_mask says what changed (0: refresh).
    // The sums are the object's own, without anything the post effecter applied.
    virtual void OnUpdatePostEffectTarget(
        AGfxObject* object, const EffectTargetSummator& sums, int change_mask)
        = 0;
    virtual ~IPostEffecter() = default;
};

} // namespace quarn
