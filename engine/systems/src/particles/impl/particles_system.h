#pragma once

#include "quarn/systems/impl/particles_provider.h"

namespace quarn::engine_impl {

// Makes the engine's drawable emitters over the particle library binding.
class CParticlesSystem : public IParticles,
                         public IParticlesProvider,
                         public core::singleton<CParticlesSystem> {
public:
    static core::static_interface<IParticlesProvider> Create(const Ini& ini)
    {
        return create<IParticlesProvider>(ini);
    }

    explicit CParticlesSystem(const Ini& ini);
    ~CParticlesSystem() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IParticles> GetParticlesSystem() override { return face<IParticles>(); }

    std::shared_ptr<AEmitter> CreateEmitter(const char* name, float x, float y, bool start) override;
    std::shared_ptr<AEmitter> CreateEmitter(const std::string& name, float x, float y, bool start) override
    {
        return CreateEmitter(name.c_str(), x, y, start);
    }
};

} // namespace quarn::engine_impl
