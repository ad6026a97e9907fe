#pragma once

#include "quarn/objects/effect.h"
#include "quarn/objects/effect_target.h"

namespace quarn {

// An effect that acts on a target of one class T directly: it keeps the target
// cast to T, null while it has none or the target is of another class.
template <class T> class ASpecEffect : public AEffect {
protected:
    ASpecEffect() = default;
    // The copy is detached, so it has no typed target either.
    ASpecEffect(const ASpecEffect& other)
        : AEffect(other)
    {
    }

    void DoResetTarget() override { _spec_target = _target ? dynamic_cast<T*>(_target) : nullptr; }

    T* _spec_target = nullptr;
};

} // namespace quarn
