/*
 * Runs a two-stage update of the banner cache: the description comes first, and its revision
 * decides whether pictures are fetched. Two numbers carry the state: _revision is what the cache
 * holds and _revision_update what is being fetched, and they differ just while an update runs.
 * Update drives the steps on its caller's thread, taking the loaders' results, storing pictures
 * under temporary names and moving the files into place once no picture is still needed. A failed
 * download or picture write calls CancelUpdate, which makes the numbers equal again.
 */
#include "web_fetch/cross_promo_helper.h"

#include "cache_files.h"
#include "web_fetch/web_common.h"

#include <cstdio>

namespace net {

CrossPromoHelper::CrossPromoHelper(bool enabled, const std::string& info_address,
    const std::string& cache_folder, const Limits& limits, PictureCheck check, Log log)
    : _enabled(enabled && !info_address.empty())
    , _address(info_address)
    , _folder(cache_folder + "xpromos/")
    , _limits(limits)
    , _check(std::move(check))
    , _log(std::move(log))
{
    if (!_enabled)
        return;
    if (!WebCommon::IsSecureWebAddress(_address)) {
        _enabled = false;
        Write("CrossPromo -- the description's address is not an https address");
        return;
    }
    // Left by a run that ended inside an update.
    ClearTempCache();
    PresentCache();
}

void CrossPromoHelper::Write(const std::string& text) const
{
    if (_log)
        _log(text);
}

void CrossPromoHelper::PresentCache()
{
    std::string text;
    if (!ReadWholeFile(InfoPath(), CrossPromoInfo::k_max_bytes, text))
        return;
    CrossPromoInfo info;
    std::string error;
    if (!CrossPromoInfo::Read(text, info, error)) {
        Write("CrossPromo -- the cached description is not used: " + error);
        return;
    }
    // Equal numbers mean no update is running; a downloaded description must then exceed this
    // revision to be taken.
    _revision = _revision_update = info.revision;
    _link = info.link;
}

void CrossPromoHelper::Refresh()
{
    if (!_enabled || _info_loader.IsDownloading())
        return;
    _info_loader.StartDownload(_address, _limits.info);
}

void CrossPromoHelper::Abort()
{
    _info_loader.CancelDownload();
    _banner_loader.CancelDownload();
    _ribbon_loader.CancelDownload();
}

bool CrossPromoHelper::Update()
{
    if (!_enabled)
        return false;
    switch (_info_loader.Poll()) {
    case DownloadHelper::failed:
        Write("CrossPromo -- the description could not be fetched: " + _info_loader.Error());
        // Returns the loader to idle, so the failure is logged once and not again every frame.
        _info_loader.CancelDownload();
        CancelUpdate();
        return false;
    case DownloadHelper::finished: {
        // Copied first, because CancelDownload clears the loader's data.
        const std::string text = _info_loader.Data();
        _info_loader.CancelDownload();
        InfoDownloadDidFinish(text);
        break;
    }
    default:
        break;
    }
    if (!IsUpdating())
        return false;
    if (!PictureDidFinish(_banner_loader, _need_banner, TempBannerPath())
        || !PictureDidFinish(_ribbon_loader, _need_ribbon, TempRibbonPath()))
        return false;
    if (_need_banner || _need_ribbon)
        return false;
    EndUpdate();
    return true;
}

void CrossPromoHelper::InfoDownloadDidFinish(const std::string& text)
{
    CrossPromoInfo info;
    std::string error;
    if (!CrossPromoInfo::Read(text, info, error)) {
        Write("CrossPromo -- the description is refused: " + error);
        return;
    }
    Write("CrossPromo JSON:\n" + text);
    // Compared with the revision being fetched, not the cached one, so a repeat of the same
    // description leaves a running update alone. With 4 cached and 5 under way, 5 is ignored,
    // while 6 cancels that update and replaces it.
    if (info.revision <= _revision_update)
        return;
    if (IsUpdating())
        CancelUpdate();
    ClearTempCache();
    if (!MakeFolder(_folder) || !WriteWholeFile(TempInfoPath(), text)) {
        Write("CrossPromo -- the description could not be written to " + TempInfoPath());
        return;
    }
    // The number moves only after a picture download has started; until then IsUpdating is false
    // and CancelUpdate has just the temporary description to remove.
    if (BeginUpdate(info))
        _revision_update = info.revision;
    else
        CancelUpdate();
}

bool CrossPromoHelper::BeginUpdate(const CrossPromoInfo& info)
{
    // A picture without an address is not waited for; if neither download starts, there is no
    // update.
    _need_banner = !info.image.empty() && _banner_loader.StartDownload(info.image, _limits.picture, _check);
    _need_ribbon = !info.ribbon.empty() && _ribbon_loader.StartDownload(info.ribbon, _limits.picture, _check);
    return _need_banner || _need_ribbon;
}

bool CrossPromoHelper::PictureDidFinish(DownloadHelper& loader, bool& needed, const std::string& path)
{
    if (!needed)
        return true;
    const DownloadHelper::State state = loader.Poll();
    if (state == DownloadHelper::downloading)
        return true;
    if (state == DownloadHelper::failed) {
        Write(
            "CrossPromo -- a picture could not be fetched from " + loader.Address() + ": " + loader.Error());
        CancelUpdate();
        return false;
    }
    needed = false;
    const std::string bytes = loader.Data();
    loader.CancelDownload();
    if (!WriteWholeFile(path, bytes)) {
        Write("CrossPromo -- the picture could not be written to " + path);
        CancelUpdate();
        return false;
    }
    return true;
}

void CrossPromoHelper::EndUpdate()
{
    _need_banner = _need_ribbon = false;
    _revision = _revision_update;
    BuildCache();
    PresentCache();
}

void CrossPromoHelper::CancelUpdate()
{
    _need_banner = _need_ribbon = false;
    // Going back to the cached revision lets the same description be tried again: with 4 cached
    // and 5 failed, a later 5 is higher once more.
    _revision_update = _revision;
    _banner_loader.CancelDownload();
    _ribbon_loader.CancelDownload();
    ClearTempCache();
}

void CrossPromoHelper::BuildCache()
{
    const std::pair<std::string, std::string> moves[] = { { TempInfoPath(), InfoPath() },
        { TempBannerPath(), BannerPath() }, { TempRibbonPath(), RibbonPath() } };
    for (const auto& [from, to] : moves) {
        if (std::rename(from.c_str(), to.c_str()) != 0)
            Write("CrossPromo buildCache error: " + from + " could not replace " + to);
    }
}

void CrossPromoHelper::ClearTempCache()
{
    std::remove(TempInfoPath().c_str());
    std::remove(TempBannerPath().c_str());
    std::remove(TempRibbonPath().c_str());
}

} // namespace net
