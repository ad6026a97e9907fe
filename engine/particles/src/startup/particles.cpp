#include "quarn/particles/particles.h"

#include "quarn/core/startup_step.h"
#include "quarn/particles/impl/magic_provider.h"
#include "quarn/particles/impl/pyro_provider.h"

namespace quarn::engine_impl {

int particles_create_stage = 0;

namespace {

core::static_interface<IPyroProvider> pyro_provider;
core::static_interface<IMagicProvider> magic_provider;

void CreatePyro(const engine::particles::ini& p)
{
    IPyroProvider::Ini ini;
    ini.script = p.pyro_script;
    pyro_provider = CreateEmptyPyroSystem(ini);
    engine::particles::pyro.fill(pyro_provider->GetPyroSystem());
}

void CreateMagic(const engine::particles::ini& p)
{
    IMagicProvider::Ini ini;
    ini.script = p.magic_script;
    ini.atlas_width = p.atlas_width;
    ini.atlas_height = p.atlas_height;
    ini.interpolation = p.interpolation;
    ini.loop_mode = p.loop_mode;
    ini.position_mode = p.position_mode;
    magic_provider = CreateMagicSystem(ini);
    engine::particles::magic.fill(magic_provider->GetMagicSystem());
}

using core::emptier_of;

constexpr core::startup_step<const engine::particles::ini> k_steps[] = {
    { "pyro", &CreatePyro, [] { core::destroy_manager(pyro_provider); },
        { emptier_of(engine::particles::pyro) } },
    { "magic", &CreateMagic, [] { core::destroy_manager(magic_provider); },
        { emptier_of(engine::particles::magic) } },
};

} // namespace

} // namespace quarn::engine_impl

namespace quarn::engine::particles {

void Create(const ini& p)
{
    core::create_steps(engine_impl::k_steps, p, engine_impl::particles_create_stage);
}

void Destroy()
{
    core::destroy_steps(engine_impl::k_steps, engine_impl::particles_create_stage);
}

} // namespace quarn::engine::particles
