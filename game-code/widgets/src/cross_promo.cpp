#include "velmora/widgets/cross_promo.h"

#include "quarn/kernel/graphics.h"
#include "quarn/kernel/image_pixels.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/os/os_ios.h"
#include "quarn/os/os_run.h"
#include "quarn/registry/os.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/systems/observers.h"
#include "velmora/widgets/shell_settings.h"
#include "web_fetch/cross_promo_helper.h"

#include <limits>
#include <memory>
#include <unistd.h>

namespace {

constexpr const char* k_section = "CrossPromoSupport";
// New cross-promotion content: the menu takes the new banner.
constexpr int k_event_updated = 600;

std::unique_ptr<net::CrossPromoHelper> g_helper;
quarn::texture_handle g_banner;
quarn::texture_handle g_ribbon;

void Log(const std::string& line)
{
    if (quarn::kernel::log.available())
        quarn::kernel::log->Info("%s", line.c_str());
}

// A downloaded picture is kept only when the engine's own decoders can read it.
bool IsDecodable(const std::string& bytes)
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    quarn::ImagePixels pixels;
    return quarn::DecodeImagePixels(bytes.data(), static_cast<std::uint32_t>(bytes.size()), pixels);
}

void FreeTexture(quarn::texture_handle& texture)
{
    if (texture && quarn::engine::rm::texture_cache.available())
        quarn::engine::rm::texture_cache->Forget(texture);
    texture = quarn::texture_handle();
}

void LoadTexture(quarn::texture_handle& texture, const std::string& path, const char* name)
{
    FreeTexture(texture);
    if (!quarn::kernel::graphics.available() || ::access(path.c_str(), R_OK) != 0)
        return;
    texture = quarn::kernel::graphics->LoadTexture(path.c_str(), 0, 0, name, -1);
    if (texture && quarn::engine::rm::texture_cache.available())
        quarn::engine::rm::texture_cache->Remember(texture);
}

} // namespace

namespace CrossPromo {

void Init()
{
    if (g_helper)
        return;
    const CShellSettings& settings = CShellSettings::Get();
    const std::string folder
        = quarn::kernel::store.available() ? std::string(quarn::kernel::store->GetFolder()) : std::string();
    g_helper = std::make_unique<net::CrossPromoHelper>(settings.IsEnabled(k_section),
        settings.GetString(k_section, "URL"), folder, net::CrossPromoHelper::Limits {}, &IsDecodable, &Log);
    if (g_helper->IsEnabled()) {
        LoadBannerImage();
        LoadRibbonImage();
    }
}

bool IsDisabled()
{
    Init();
    return !g_helper->IsEnabled();
}

bool IsEnabled()
{
    return !IsDisabled();
}

void Refresh()
{
    if (!IsDisabled() && quarn::os::ios.available() && quarn::os::ios->IsInternetConnected())
        g_helper->Refresh();
}

void Conversion()
{
    if (IsDisabled() || g_helper->ConversionAddress().empty() || !quarn::os::run.available())
        return;
    quarn::os::run->OpenUrl(g_helper->ConversionAddress());
}

bool IsReady()
{
    return !IsDisabled() && g_helper->IsReady();
}

bool IsBusy()
{
    return !IsDisabled() && g_helper->IsBusy();
}

void NotifyUpdated()
{
    if (!IsDisabled() && quarn::engine::observers.available())
        quarn::engine::observers->Broadcast(k_event_updated);
}

void LoadBannerImage()
{
    if (!IsDisabled())
        LoadTexture(g_banner, g_helper->BannerPath(), "cross-promo-banner");
}

void LoadRibbonImage()
{
    if (!IsDisabled())
        LoadTexture(g_ribbon, g_helper->RibbonPath(), "cross-promo-ribbon");
}

quarn::texture_handle GetBannerImage()
{
    return g_banner;
}

quarn::texture_handle GetRibbonImage()
{
    return g_ribbon;
}

void Update()
{
    if (!g_helper || !g_helper->IsEnabled() || !g_helper->Update())
        return;
    LoadBannerImage();
    LoadRibbonImage();
    NotifyUpdated();
}

void Destroy()
{
    FreeTexture(g_banner);
    FreeTexture(g_ribbon);
    if (g_helper)
        g_helper->Abort();
    g_helper.reset();
}

} // namespace CrossPromo
