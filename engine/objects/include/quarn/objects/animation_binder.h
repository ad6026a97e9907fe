#pragma once

#include "quarn/objects/animation.h"

#include <memory>
#include <utility>

namespace quarn {

// The face through which an owner of type T (which derives from it) holds one animation.
template <class T> class IAnimationBinder {
public:
    // The owner's animation slot.
    virtual std::unique_ptr<AAnimation<T>>* GetOwnerAniPtr() = 0;
    virtual ~IAnimationBinder() = default;

    // Replaces the bound animation with this one (null: none); the owner keeps it and runs
    // its ApplyToOwner. An animation that already has an owner stays with it, and a clone
    // is bound instead.
    void BindAnimation(std::unique_ptr<AAnimation<T>> animation)
    {
        if (animation && animation->GetOwner()) {
            // Its owner holds it too; the handle must not free it.
            BindAnimation(static_cast<const AAnimation<T>*>(animation.release()));
            return;
        }
        std::unique_ptr<AAnimation<T>>* slot = GetOwnerAniPtr();
        *slot = std::move(animation);
        if (!*slot)
            return;
        (*slot)->SetOwner(static_cast<T*>(this));
        (*slot)->ApplyToOwner();
    }
    // Binds an unbound clone of the animation (null, or a clone that cannot be made: none).
    void BindAnimation(const AAnimation<T>* animation)
    {
        std::unique_ptr<AAnimation<T>> clone = animation ? animation->Clone() : nullptr;
        std::unique_ptr<AAnimation<T>>* slot = GetOwnerAniPtr();
        slot->reset();
        if (!clone)
            return;
        *slot = std::move(clone);
        (*slot)->SetOwner(static_cast<T*>(this));
        (*slot)->ApplyToOwner();
    }
};

} // namespace quarn
