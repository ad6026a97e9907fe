#include "particles/impl/particles_system.h"

#include "quarn/kernel/log.h"
#include "quarn/objects/magic_emitter.h"

#include <new>

namespace quarn::engine_impl {

core::static_interface<IParticlesProvider> CreateParticlesSystem(const IParticlesProvider::Ini& ini)
{
    return CParticlesSystem::Create(ini);
}

// The record holds nothing the system uses yet.
CParticlesSystem::CParticlesSystem(const Ini&)
{
    if (kernel::log.available())
        kernel::log->Debug("Particles system creating...");
}

CParticlesSystem::~CParticlesSystem()
{
    if (kernel::log.available())
        kernel::log->Debug("Particles system destroying...");
}

std::shared_ptr<AEmitter> CParticlesSystem::CreateEmitter(const char* name, float x, float y, bool start)
{
    if (!name || !*name)
        return nullptr;
    try {
        return std::make_shared<CMagicEmitter>(name, x, y, start);
    } catch (const std::bad_alloc&) {
        return std::shared_ptr<AEmitter>(static_cast<AEmitter*>(nullptr));
    }
}

} // namespace quarn::engine_impl
