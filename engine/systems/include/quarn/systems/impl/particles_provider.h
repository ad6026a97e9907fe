#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/systems/particles.h"

namespace quarn::engine_impl {

// Manager of the particles system.
class IParticlesProvider : public core::ISingleton {
public:
    struct Ini {
        int unused = 0; // kept by the system
    };

    virtual core::static_interface<IParticles> GetParticlesSystem() = 0;
};

// Creates the particles system ("Particles system creating...").
core::static_interface<IParticlesProvider> CreateParticlesSystem(const IParticlesProvider::Ini& ini);

} // namespace quarn::engine_impl
