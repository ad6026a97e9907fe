#include "quarn/engine/engine.h"

#include "quarn/core/profiler.h"
#include "quarn/core/startup_step.h"
#include "quarn/gui/impl/controls_provider.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os_sys.h"
#include "quarn/particles/particles.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/os.h"
#include "quarn/systems/impl/cursor_provider.h"
#include "quarn/systems/impl/loop_provider.h"
#include "quarn/systems/impl/media_provider.h"
#include "quarn/systems/impl/observers_provider.h"
#include "quarn/systems/impl/particles_provider.h"
#include "quarn/systems/impl/text_provider.h"
#include "quarn/systems/impl/values_provider.h"
#include "quarn/systems/observers.h"

#include <string>

namespace quarn::engine_impl {

using engine::ini;

int engine_create_stage = 0;

core::static_interface<ITextProvider> text_provider;
core::static_interface<IValuesProvider> values_provider;
core::static_interface<IMediaProvider> media_provider;
core::static_interface<IParticlesProvider> particles_provider;
core::static_interface<IObserversProvider> observers_provider;
core::static_interface<ICursorProvider> cursor_provider;
core::static_interface<ILoopProvider> loop_provider;
core::static_interface<IControlsProvider> controls_provider;

namespace {

// The locale the caches start with: the record's, else the system's; none when
// its settings file is missing.
void ChooseLocale(std::string& name)
{
    if (name.empty())
        name = os::sys->GetDefaultLocaleId();
    const std::string file = "locales/" + name + "/settings/locale.xml";
    if (!kernel::fs->IsExistFile(file.c_str()))
        name.clear();
}

// The OS services' events reach the game through the observers.
void BroadcastOsEvent(int event, const core::param& first)
{
    if (engine::observers.available())
        engine::observers->Broadcast(event, first);
}

void CreateKernel(ini& e)
{
    kernel::Create(e.kernel);
    kernel::log->Info("Kernel initialized in %5.3f seconds", static_cast<double>(profiler::read_timer(0)));
}

void CreateResourceManager(ini& e)
{
    kernel::log->InfoBold("Creating resource manager...");
    ChooseLocale(e.rm.locale_name);
    engine::rm::Create(e.rm);
    kernel::log->Info(
        "Resource manager initialized in %5.3f seconds", static_cast<double>(profiler::read_timer(0)));
}

// Logged while the kernel step stands, that is while the log exists.
void DestroyResourceManager()
{
    if (engine_create_stage > 0)
        kernel::log->InfoBold("Destroying resource manager...");
    engine::rm::Destroy();
}

void CreateText(ini&)
{
    text_provider = CreateTextSystem();
    engine::text.fill(text_provider->GetTextSystem());
}

void CreateValues(ini&)
{
    values_provider = CreateValuesSystem();
    engine::values.fill(values_provider->GetValuesSystem());
}

void CreateMedia(ini&)
{
    media_provider = CreateMediaSystem();
    engine::media.fill(media_provider->GetMediaSystem());
    engine::media_internal.fill(media_provider->GetMediaInternalSystem());
}

void CreateParticleLayer(ini& e)
{
    engine::particles::Create(e.particles);
}

void CreateParticles(ini& e)
{
    IParticlesProvider::Ini particles_ini;
    particles_ini.unused = e.particles_system;
    particles_provider = CreateParticlesSystem(particles_ini);
    engine::particles_system.fill(particles_provider->GetParticlesSystem());
}

void CreateControls(ini&)
{
    controls_provider = CreateControlsSystem();
    engine::controls.fill(controls_provider->GetControlsSystem());
}

void CreateObservers(ini&)
{
    observers_provider = CreateObserversSystem();
    engine::observers.fill(observers_provider->GetObserversSystem());
    os_impl::SetEventSink(&BroadcastOsEvent);
}

void DestroyObservers()
{
    os_impl::SetEventSink(nullptr);
    core::destroy_manager(observers_provider);
}

void CreateCursor(ini& e)
{
    ICursorProvider::Ini cursor_ini;
    cursor_ini.default_cursor = e.cursor_default;
    cursor_ini.custom = e.cursor_custom;
    cursor_provider = CreateCursorSystem(cursor_ini);
    engine::cursor.fill(cursor_provider->GetCursorSystem());
    engine::cursor_internal.fill(cursor_provider->GetCursorInternalSystem());
}

void CreateLoop(ini& e)
{
    ILoopProvider::Ini loop_ini;
    loop_ini.clear = e.loop_clear;
    loop_ini.fps = e.loop_fps;
    loop_ini.show_status = e.loop_show_status;
    loop_ini.status_style = e.loop_status_style;
    loop_provider = CreateLoopSystem(loop_ini);
    engine::loop.fill(loop_provider->GetLoopSystem());
    kernel::log->Info(
        "Engine systems initialized in %5.3f seconds", static_cast<double>(profiler::read_timer(0)));
}

using step = core::startup_step<ini>;
using core::emptier_of;

// The whole engine in start-up order; shut-down walks it backwards. The kernel
// and the resource manager keep stage counters of their own. Steps without a
// create stand for services that come with later parts of the engine, so the
// counter keeps its meaning; the counter skips 3.
constexpr step k_steps[] = {
    { "kernel", &CreateKernel, &kernel::Destroy, {}, true },
    { "resource manager", &CreateResourceManager, &DestroyResourceManager, {}, true },
    { "unused" },
    { "engine systems", [](ini&) { kernel::log->InfoBold("Creating engine systems..."); } },
    { "text", &CreateText, [] { core::destroy_manager(text_provider); }, { emptier_of(engine::text) } },
    { "values", &CreateValues, [] { core::destroy_manager(values_provider); },
        { emptier_of(engine::values) } },
    { "media", &CreateMedia, [] { core::destroy_manager(media_provider); },
        { emptier_of(engine::media), emptier_of(engine::media_internal) } },
    { "particles", &CreateParticleLayer, &engine::particles::Destroy, {}, true },
    { "particles system", &CreateParticles, [] { core::destroy_manager(particles_provider); },
        { emptier_of(engine::particles_system) } },
    { "controls", &CreateControls, [] { core::destroy_manager(controls_provider); },
        { emptier_of(engine::controls) } },
    { "observers", &CreateObservers, &DestroyObservers, { emptier_of(engine::observers) } },
    { "cursor", &CreateCursor, [] { core::destroy_manager(cursor_provider); },
        { emptier_of(engine::cursor), emptier_of(engine::cursor_internal) } },
    { "loop", &CreateLoop, [] { core::destroy_manager(loop_provider); }, { emptier_of(engine::loop) } },
};

} // namespace

} // namespace quarn::engine_impl

namespace quarn::engine {

using namespace engine_impl;

void Create(ini& e)
{
    profiler::create_and_start_timer(0);
    core::create_steps(k_steps, e, engine_create_stage);
}

void Destroy()
{
    if (engine_create_stage > 0)
        kernel::log->InfoBold("Destroying engine systems...");
    core::destroy_steps(k_steps, engine_create_stage);
}

} // namespace quarn::engine
