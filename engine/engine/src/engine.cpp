#include "quarn/engine/engine.h"

#include <string>

#include "quarn/core/profiler.h"
#include "quarn/systems/impl/loop_provider.h"
#include "quarn/systems/impl/media_provider.h"
#include "quarn/systems/impl/observers_provider.h"
#include "quarn/systems/impl/text_provider.h"
#include "quarn/systems/impl/values_provider.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"
#include "quarn/os/os_sys.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/os.h"
#include "quarn/systems/observers.h"

namespace quarn::engine_impl {

int engine_create_stage = 0;

core::static_interface<ITextProvider> text_provider;
core::static_interface<IValuesProvider> values_provider;
core::static_interface<IMediaProvider> media_provider;
core::static_interface<IObserversProvider> observers_provider;
core::static_interface<ILoopProvider> loop_provider;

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

template <class Manager, class... Slots>
void DestroySystem(core::static_interface<Manager>& manager, const Slots&... slots)
{
    (slots.empty(), ...);
    if (manager.get())
        manager->Destroy();
    manager = {};
}

} // namespace

} // namespace quarn::engine_impl

namespace quarn::engine {

using namespace engine_impl;

void Create(ini& e)
{
    profiler::create_and_start_timer(0);
    kernel::Create(e.kernel);
    kernel::log->Info("Kernel initialized in %5.3f seconds", static_cast<double>(profiler::read_timer(0)));
    engine_create_stage = 1;
    kernel::log->InfoBold("Creating resource manager...");

    ChooseLocale(e.rm.locale_name);
    rm::Create(e.rm);
    kernel::log->Info("Resource manager initialized in %5.3f seconds", static_cast<double>(profiler::read_timer(0)));
    engine_create_stage = 2;
    kernel::log->InfoBold("Creating engine systems...");
    engine_create_stage = 4;

    text_provider = CreateTextSystem();
    engine::text.fill(text_provider->GetTextSystem());
    engine_create_stage = 5;
    values_provider = CreateValuesSystem();
    engine::values.fill(values_provider->GetValuesSystem());
    engine_create_stage = 6;
    media_provider = CreateMediaSystem();
    engine::media.fill(media_provider->GetMediaSystem());
    engine::media_internal.fill(media_provider->GetMediaInternalSystem());
    engine_create_stage = 7;
    // The particle layer, the particles, controls and cursor systems come with
    // their own services; their stages are passed through so the counter keeps
    // its meaning.
    engine_create_stage = 10;
    observers_provider = CreateObserversSystem();
    engine::observers.fill(observers_provider->GetObserversSystem());
    os_impl::SetEventSink(&BroadcastOsEvent);
    engine_create_stage = 12;

    ILoopProvider::Ini loop_ini;
    loop_ini.clear = e.loop_clear;
    loop_ini.fps = e.loop_fps;
    loop_ini.show_status = e.loop_show_status;
    loop_ini.status_style = e.loop_status_style;
    loop_provider = CreateLoopSystem(loop_ini);
    engine::loop.fill(loop_provider->GetLoopSystem());

    kernel::log->Info("Engine systems initialized in %5.3f seconds", static_cast<double>(profiler::read_timer(0)));
    engine_create_stage = 13;
}

void Destroy()
{
    if (engine_create_stage > 0) {
        kernel::log->InfoBold("Destroying engine systems...");
        if (engine_create_stage > 12)
            DestroySystem(loop_provider, engine::loop);
        if (engine_create_stage > 10) {
            os_impl::SetEventSink(nullptr);
            DestroySystem(observers_provider, engine::observers);
        }
        if (engine_create_stage > 6)
            DestroySystem(media_provider, engine::media_internal, engine::media);
        if (engine_create_stage > 5)
            DestroySystem(values_provider, engine::values);
        if (engine_create_stage > 4)
            DestroySystem(text_provider, engine::text);
        kernel::log->InfoBold("Destroying resource manager...");
    }
    rm::Destroy();
    kernel::Destroy();
    engine_create_stage = 0;
}

} // namespace quarn::engine
