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
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/shell_settings.h"
#include "web_fetch/cross_promo_helper.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* k_section = "CrossPromoSupport";
// New cross-promotion content: the menu takes the new banner.
constexpr int k_event_updated = 600;
// More than a banner needs, and far below what a small file can unpack to (an
// 8192x8192 PNG of a few hundred KB): a picture is refused before it is decoded.
constexpr std::uint64_t k_max_picture_pixels = 2048 * 2048;

std::unique_ptr<net::CrossPromoHelper> g_helper;
quarn::texture_handle g_banner;
quarn::texture_handle g_ribbon;

// The cached pictures decoded on a thread of their own; the frame only makes
// their textures.
struct DecodedPictures {
    quarn::ImagePixels banner;
    quarn::ImagePixels ribbon;
    std::string banner_error;
    std::string ribbon_error;
};
DecodedPictures g_pictures;
std::thread g_decoder;
std::atomic<bool> g_decoded { false };
// The banner's page handed to the browser, until it is known whether one took it.
std::string g_page;

void Log(const std::string& line)
{
    if (quarn::kernel::log.available())
        quarn::kernel::log->Info("%s", line.c_str());
}

bool ReadFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The decoding of outside bytes, bounded in pixels; safe on any thread.
bool DecodePicture(const std::string& bytes, quarn::ImagePixels& pixels, std::string& error)
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        error = "no picture";
        return false;
    }
    return quarn::DecodeOutsideImagePixels(
        bytes.data(), static_cast<std::uint32_t>(bytes.size()), k_max_picture_pixels, pixels, error);
}

void DecodeFile(const std::string& path, quarn::ImagePixels& pixels, std::string& error)
{
    std::string bytes;
    if (!ReadFile(path, bytes))
        error = "cannot be read";
    else
        DecodePicture(bytes, pixels, error);
}

// A downloaded picture is kept only when the engine's own decoders can read it
// within the bound; runs on the download's thread.
std::string CheckPicture(const std::string& bytes)
{
    quarn::ImagePixels pixels;
    std::string error;
    return DecodePicture(bytes, pixels, error) ? std::string() : "the picture is refused: " + error;
}

void FreeTexture(quarn::texture_handle& texture)
{
    if (texture && quarn::engine::rm::texture_cache.available())
        quarn::engine::rm::texture_cache->Forget(texture);
    texture = quarn::texture_handle();
}

void MakeTexture(quarn::texture_handle& texture, const quarn::ImagePixels& pixels, const std::string& error,
    const std::string& path, const char* name)
{
    FreeTexture(texture);
    if (!pixels.argb) {
        if (::access(path.c_str(), F_OK) == 0)
            Log("CrossPromo -- " + path + " is not shown: " + error);
        return;
    }
    if (!quarn::kernel::graphics.available())
        return;
    texture = quarn::kernel::graphics->CreateTexture(pixels.width, pixels.height);
    std::uint32_t* target = texture ? texture->Lock(false, 0, 0, pixels.width, pixels.height) : nullptr;
    if (!target) {
        texture = quarn::texture_handle();
        return;
    }
    const auto pitch = static_cast<std::size_t>(texture->GetWidth());
    const auto width = static_cast<std::size_t>(pixels.width);
    for (int row = 0; row < pixels.height; ++row)
        std::copy_n(pixels.argb.get() + static_cast<std::size_t>(row) * width, width,
            target + static_cast<std::size_t>(row) * pitch);
    texture->Unlock();
    quarn::kernel::graphics->NameTexture(texture, name);
    if (quarn::engine::rm::texture_cache.available())
        quarn::engine::rm::texture_cache->Remember(texture);
}

void JoinDecoder()
{
    if (g_decoder.joinable())
        g_decoder.join();
}

// Decodes both cached pictures away from the frame; Update makes the textures.
void StartDecoding()
{
    JoinDecoder(); // a decode of older pictures, bounded by the cap
    g_pictures = DecodedPictures();
    g_decoded.store(false, std::memory_order_release);
    g_decoder = std::thread([banner = g_helper->BannerPath(), ribbon = g_helper->RibbonPath()] {
        DecodeFile(banner, g_pictures.banner, g_pictures.banner_error);
        DecodeFile(ribbon, g_pictures.ribbon, g_pictures.ribbon_error);
        g_decoded.store(true, std::memory_order_release);
    });
}

// The textures from the decoded pictures, once the decoder is done; true then.
bool TakeDecodedPictures()
{
    if (!g_decoder.joinable() || !g_decoded.load(std::memory_order_acquire))
        return false;
    JoinDecoder();
    MakeTexture(
        g_banner, g_pictures.banner, g_pictures.banner_error, g_helper->BannerPath(), "cross-promo-banner");
    MakeTexture(
        g_ribbon, g_pictures.ribbon, g_pictures.ribbon_error, g_helper->RibbonPath(), "cross-promo-ribbon");
    g_pictures = DecodedPictures();
    return true;
}

// A conversion counts only once a browser took the banner's page.
void TakePageOutcome()
{
    if (g_page.empty() || !quarn::os::run.available())
        return;
    switch (quarn::os::run->GetUrlState(g_page)) {
    case quarn::IOsRun::url_opening:
        return;
    case quarn::IOsRun::url_opened:
        analytics_utils::LogEvent("CrossPromoComplete", { { "Level", analytics_utils::CurrentLevel() } });
        break;
    default:
        // The OS services said so on screen.
        Log("CrossPromo -- no browser took the page: " + g_page);
        break;
    }
    g_page.clear();
}

void LoadPicture(quarn::texture_handle& texture, const std::string& path, const char* name)
{
    quarn::ImagePixels pixels;
    std::string error;
    DecodeFile(path, pixels, error);
    MakeTexture(texture, pixels, error, path, name);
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
        settings.GetString(k_section, "URL"), folder, net::CrossPromoHelper::Limits {}, &CheckPicture, &Log);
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
    if (!quarn::os::run->OpenUrl(g_helper->ConversionAddress())) {
        Log("CrossPromo -- the page could not be opened: " + g_helper->ConversionAddress());
        return;
    }
    g_page = g_helper->ConversionAddress();
    TakePageOutcome();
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
        LoadPicture(g_banner, g_helper->BannerPath(), "cross-promo-banner");
}

void LoadRibbonImage()
{
    if (!IsDisabled())
        LoadPicture(g_ribbon, g_helper->RibbonPath(), "cross-promo-ribbon");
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
    if (!g_helper || !g_helper->IsEnabled())
        return;
    TakePageOutcome();
    if (TakeDecodedPictures())
        NotifyUpdated();
    if (g_helper->Update())
        StartDecoding();
}

void Destroy()
{
    g_page.clear();
    JoinDecoder();
    g_pictures = DecodedPictures();
    FreeTexture(g_banner);
    FreeTexture(g_ribbon);
    if (g_helper)
        g_helper->Abort();
    g_helper.reset();
}

} // namespace CrossPromo
