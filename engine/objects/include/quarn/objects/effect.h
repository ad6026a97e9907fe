#pragma once

#include <cstdint>
#include <memory>

namespace quarn {

class IEffectTarget;
struct EffectTargetSummator;

// An animation attached to a graphics object in one of its three slots. Each frame the target
// asks every attached effect to add its contribution to the target's sums (Update). Effects
// are always held by std::shared_ptr.
class AEffect : public std::enable_shared_from_this<AEffect> {
public:
    enum Where : int { where_start = 0, where_end = 1 };

    // The slot of a detached effect.
    static constexpr std::uint32_t no_slot = 0xFFFFFFFFu;

    AEffect() = default;
    // A copy has the settings only: it starts detached and stopped.
    AEffect(const AEffect& other);
    AEffect& operator=(const AEffect&) = delete;
    virtual ~AEffect() = default;

    // Rewinds to the start and plays; nothing without a target. Tells the target
    // (was playing, true).
    void Play();
    // Stops a playing effect and tells the target (true, false).
    void Break();
    // Rewinds a playing effect to the start and tells the target (true, true).
    void Reset();
    // Rewinds a playing effect to the end and tells the target (true, true).
    void Toend();
    // Leaves the target through its DetachEffect.
    void Detach();

    // Called only by the target when it stores the effect in a slot; nothing when the effect
    // is already attached or the target is null.
    void InnerAttach(IEffectTarget* target, std::uint32_t slot);
    // Called only by the target when it empties the effect's slot: stops a playing effect
    // (telling the target), then forgets the target.
    void InnerDetach();

    // The target's recalculation: while playing, DoUpdate with dt (0 while paused).
    virtual void Update(float dt, int change_mask, EffectTargetSummator& sums);

    // A new effect with the same settings, detached and stopped.
    virtual std::shared_ptr<AEffect> Clone() const = 0;

    IEffectTarget* GetTarget() const { return _target; }
    std::uint32_t GetSlot() const { return _slot; }
    bool IsPlaying() const { return _playing; }
    bool IsPaused() const { return _paused; }

protected:
    // After the effect was attached (the target is set).
    virtual void DoAttach() { }
    // Before the effect forgets its target.
    virtual void DoDetach() { }
    // After the target changed (set, or null once detached).
    virtual void DoResetTarget() { }
    // Moves the effect's own time to the start or the end.
    virtual void DoRewind(Where where) = 0;
    // Adds this pass's contribution: for each channel in change_mask, OR its bit into
    // sums.mask and either add to the add values (relative) or write the base (absolute).
    virtual void DoUpdate(float dt, int change_mask, EffectTargetSummator& sums) = 0;

    IEffectTarget* _target = nullptr;
    std::uint32_t _slot = no_slot;
    bool _playing = false;
    bool _paused = false;
    bool _finish = false; // asks a looping effect to stop at the end of its current cycle
};

} // namespace quarn
