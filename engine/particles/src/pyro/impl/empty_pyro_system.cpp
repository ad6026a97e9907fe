#include "pyro/impl/empty_pyro_system.h"

#include "quarn/kernel/log.h"

namespace quarn::engine_impl {

core::static_interface<IPyroProvider> CreateEmptyPyroSystem(const IPyroProvider::Ini& ini)
{
    return CEmptyPyroSystem::Create(ini);
}

CEmptyPyroSystem::CEmptyPyroSystem(const Ini&)
{
    if (kernel::log.available())
        kernel::log->Debug("Empty pyro particles system creating...");
}

CEmptyPyroSystem::~CEmptyPyroSystem()
{
    if (kernel::log.available())
        kernel::log->Debug("Empty pyro particles system destroying...");
}

} // namespace quarn::engine_impl
