#pragma once

#include "quarn/objects/emitter.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/particles.h"
#include "scoped_slot.h"

#include <memory>
#include <string>
#include <vector>

namespace quarn::test {

// An emitter that stays alive for a fixed time once started (for ever when looped)
// and draws nothing.
class FakeEmitter final : public AEmitter {
public:
    FakeEmitter(const std::string& name, float x, float y, float life)
        : AEmitter(name, x, y)
        , _life(life)
    {
    }
    int GetType() const override { return 0; }
    void Finish() override { _life = 0.0f; }
    void Kill() override { _life = 0.0f; }
    void Revive(bool) override { }
    bool IsAlive() const override { return _looped || _life > 0.0f; }
    void Loop(bool loop) override { _looped = loop; }
    bool IsLooped() const override { return _looped; }
    bool DoIsAnyPlaying() const override { return IsAlive(); }

private:
    void DoUpdate(float dt) override { _life -= dt; }
    void DoRender() override { }
    std::shared_ptr<AGfxObject> DoClone() const override { return std::make_shared<FakeEmitter>(*this); }

    float _life;
    bool _looped = false;
};

// The particle system while the rig lives: every name gives a fake emitter, and
// the names asked for are recorded.
class FakeParticles final : public IParticles {
public:
    static constexpr float k_life = 0.3f;

    FakeParticles() = default;
    FakeParticles(const FakeParticles&) = delete;
    FakeParticles& operator=(const FakeParticles&) = delete;

    std::shared_ptr<AEmitter> CreateEmitter(const char* name, float x, float y, bool start) override
    {
        return CreateEmitter(std::string(name ? name : ""), x, y, start);
    }
    std::shared_ptr<AEmitter> CreateEmitter(const std::string& name, float x, float y, bool) override
    {
        if (name.empty())
            return nullptr;
        created.push_back(name);
        return std::make_shared<FakeEmitter>(name, x, y, k_life);
    }

    std::vector<std::string> created;

private:
    ScopedSlot<engine::layer, IParticles> _slot { engine::particles_system, this };
};

} // namespace quarn::test
