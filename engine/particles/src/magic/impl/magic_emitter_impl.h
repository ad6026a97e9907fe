#pragma once

#include "pfx/types.h"
#include "quarn/core/object_chain.h"
#include "quarn/particles/magic_emitter.h"

#include <string>

namespace quarn::engine_impl {

class CMagicSystem;

// One emitter of the particle library as the engine sees it. It keeps its own
// copy of what matters (name, position, modes, loop, state), so that it can give
// back its library emitter when the scripts are dropped and take a new one when
// a script defining its name finishes loading. Every live object is on one chain,
// which the binding walks to discard and to precache them all.
//
// A library emitter is used only while the object holds a handle; the binding
// discards every object before it goes, so no handle outlives it.
class CMagicEmitterImpl : public IMagicEmitter, public core::object_chain<CMagicEmitterImpl> {
public:
    enum State : int { state_dead = 0, state_alive = 1, state_interrupted = 2 };

    // Steps one update may run while interpolation is off; time owed beyond them
    // after a long frame is dropped rather than carried on.
    static constexpr int _s_max_steps_per_update = 4;

    // On a library emitter: its modes and loop read, stopped, dead. owns: the
    // object unloads the emitter when destroyed or discarded (not a prototype).
    CMagicEmitterImpl(CMagicSystem& system, pfx::EmitterHandle handle, bool owns);
    // Waiting for a script that defines name; dead.
    explicit CMagicEmitterImpl(const std::string& name);
    ~CMagicEmitterImpl() override;
    CMagicEmitterImpl(const CMagicEmitterImpl&) = delete;
    CMagicEmitterImpl& operator=(const CMagicEmitterImpl&) = delete;

    void Interrupt() override { SetState(state_interrupted); }
    void Kill() override { SetState(state_dead); }
    void Revive(bool restart) override;
    bool IsAlive() const override { return _handle != pfx::no_handle && _state != state_dead; }
    void Loop(bool loop) override;
    bool IsLooped() const override { return _looped; }
    void MoveTo(const core::point2<float>& position, MagicPositionMode mode) override;
    void RotateTo(float angle, MagicPositionMode mode) override;
    void ScaleTo(float scale) override;
    void TransparentTo(float transparency) override { _transparency = transparency; }
    void SetRandom(bool random) override;
    // Interpolation on: the whole time. Off: whole steps of the emitter's own, at
    // most _s_max_steps_per_update, the rest kept for the next update. A library
    // emitter that finishes makes the object dead.
    void Update(double seconds) override;
    void Render() override;

    // The binding's side.
    // Gives back an owned library emitter, keeping its name, position and loop.
    void Discard();
    // Takes a library emitter of its name from the system when it has none; its
    // state does not change.
    void Precache(CMagicSystem& system);
    // 0 dead, 1 alive, 2 interrupted; a dead emitter can only be revived.
    void SetState(int state);
    // Back to the beginning (warm when the emitter has a warm-up).
    void Restart();

    pfx::EmitterHandle GetHandle() const { return _handle; }
    int GetState() const { return _state; }
    // The waiting name; empty once the object has a library emitter.
    const std::string& GetWaitingName() const { return _name; }
    float GetTimeAccum() const { return _time_accum; }

private:
    // The library's emitter on by seconds, in whole steps where it takes no other.
    void Advance(double seconds);
    CMagicSystem* _system = nullptr;
    pfx::EmitterHandle _handle = pfx::no_handle;
    std::string _name;
    int _state = state_dead;
    float _time_accum = 0.0f; // ms not yet handed to the library (interpolation off)
    float _x = 0.0f;
    float _y = 0.0f;
    MagicPositionMode _position_mode = magic_position_normal;
    MagicPositionMode _direction_mode = magic_position_normal;
    bool _looped = false;
    float _transparency = 0.0f;
    bool _owns_handle = true;
};

} // namespace quarn::engine_impl
