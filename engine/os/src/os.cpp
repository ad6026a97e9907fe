#include "quarn/os/os.h"

#include "impl/ios_services.h"
#include "quarn/os/impl/os_services_provider.h"

namespace quarn::os_impl {

core::static_interface<IOsServicesProvider> os_services_provider {};

core::static_interface<IOsServicesProvider> CreateIOSServices()
{
    return CIOSServices::Create();
}

} // namespace quarn::os_impl

namespace quarn::os {

void Create()
{
    using os_impl::os_services_provider;
    os_services_provider = os_impl::CreateIOSServices();
    io.fill(os_services_provider->GetIo());
    run.fill(os_services_provider->GetRun());
    sys.fill(os_services_provider->GetSys());
    mouse.fill(os_services_provider->GetMouse());
    kb.fill(os_services_provider->GetKb());
    ios.fill(os_services_provider->GetIOS());
}

void Destroy()
{
    using os_impl::os_services_provider;
    if (os_services_provider.available())
        os_services_provider->Destroy();
    ios.empty();
    kb.empty();
    mouse.empty();
    sys.empty();
    run.empty();
    io.empty();
    // The handle's object is gone; keep no pointer to it.
    os_services_provider = {};
}

} // namespace quarn::os
