#pragma once

#include "web_fetch/cross_promo_info.h"
#include "web_fetch/download_helper.h"

#include <functional>
#include <string>

namespace net {

// Fetches the cross-promotion banner's description and its two pictures into a
// cache folder; a new content is complete in temporary files before it replaces
// the cached one. Polled once a frame by its owner; never waits.
class CrossPromoHelper {
public:
    using Log = std::function<void(const std::string&)>;
    // Whether downloaded bytes are a picture the engine can show (empty) or why
    // not; run on the download's thread, never in a frame. A picture that fails
    // cancels its update.
    using PictureCheck = DownloadHelper::Check;

    struct Limits {
        DownloadLimits info;
        DownloadLimits picture { 5000, 30000, 2 * 1024 * 1024 };
    };

    // cache_folder holds "xpromos/". An empty address disables the service.
    CrossPromoHelper(bool enabled, const std::string& info_address, const std::string& cache_folder,
        const Limits& limits, PictureCheck check, Log log);

    bool IsEnabled() const { return _enabled; }
    void Refresh();
    // Polls the downloads: true once an update has put new content in the cache
    // (the owner then remakes its pictures and tells the menu, event 600).
    bool Update();
    // Cached content and no update running.
    bool IsReady() const { return _revision != 0 && _revision == _revision_update; }
    // The address the banner opens; empty when none is known.
    const std::string& ConversionAddress() const { return _link; }
    void Abort();

    int Revision() const { return _revision; }
    bool IsUpdating() const { return _revision_update != _revision; }
    // A download runs or its end waits for the next Update.
    bool IsBusy() const { return !_info_loader.IsIdle() || IsUpdating(); }
    std::string BannerPath() const { return _folder + "banner.png"; }
    std::string RibbonPath() const { return _folder + "ribbon.png"; }
    std::string InfoPath() const { return _folder + "info.json"; }

private:
    std::string TempInfoPath() const { return _folder + "temp_info.json"; }
    std::string TempBannerPath() const { return _folder + "temp_banner.png"; }
    std::string TempRibbonPath() const { return _folder + "temp_ribbon.png"; }
    void PresentCache();
    void InfoDownloadDidFinish(const std::string& text);
    bool BeginUpdate(const CrossPromoInfo& info);
    // False when the update was cancelled.
    bool PictureDidFinish(DownloadHelper& loader, bool& needed, const std::string& path);
    void EndUpdate();
    void CancelUpdate();
    void BuildCache();
    void ClearTempCache();
    void Write(const std::string& text) const;

    bool _enabled = false;
    std::string _address;
    std::string _folder;
    Limits _limits;
    PictureCheck _check;
    Log _log;
    DownloadHelper _info_loader;
    DownloadHelper _banner_loader;
    DownloadHelper _ribbon_loader;
    bool _need_banner = false;
    bool _need_ribbon = false;
    int _revision = 0;
    int _revision_update = 0;
    std::string _link;
};

} // namespace net
