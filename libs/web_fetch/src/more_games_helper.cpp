/*
 * Fetches a small JSON description, keeps the newest revision in memory and in a cache folder, and
 * works out which badge number to show for it. Construction restores the displayed revision and
 * the cached description; Refresh then starts a download, and Update has to be called repeatedly
 * to collect it. MarkDisplayed stores the held revision, against which GetActionStatus judges
 * later ones.
 */
#include "web_fetch/more_games_helper.h"

#include "cache_files.h"

#include <climits>
#include <cstdlib>

namespace net {

MoreGamesHelper::MoreGamesHelper(
    const MoreGamesSettings& settings, const std::string& cache_folder, const DownloadLimits& limits, Log log)
    : _settings(settings)
    , _enabled(settings.enabled)
    , _folder(cache_folder + "more-games/")
    , _limits(limits)
    , _log(std::move(log))
{
    if (!_enabled)
        return;
    // One bad setting turns the whole helper off: nothing is restored, Refresh starts no download
    // and GetActionStatus gives 0.
    if (!settings.has_info_url || !settings.has_store_url || !settings.has_full_type
        || !WebCommon::IsSecureWebAddress(settings.info_path)
        || !WebCommon::IsSecureWebAddress(settings.store_path)) {
        _enabled = false;
        Write("MoreGames -- invalid settings (the addresses must be https)");
        return;
    }
    RestoreState();
    RestoreFromCache();
}

void MoreGamesHelper::Write(const std::string& text) const
{
    if (_log)
        _log(text);
}

void MoreGamesHelper::RestoreState()
{
    std::string text;
    _displayed = 0;
    if (ReadWholeFile(StatePath(), 32, text)) {
        const long value = std::strtol(text.c_str(), nullptr, 10);
        // strtol gives 0 for text without a leading number, so such a file, a negative value or
        // one above INT_MAX counts as nothing displayed yet.
        _displayed = value > 0 && value <= INT_MAX ? static_cast<int>(value) : 0;
    }
}

void MoreGamesHelper::StoreState()
{
    if (!MakeFolder(_folder) || !WriteWholeFile(StatePath(), std::to_string(_displayed)))
        Write("MoreGames -- the seen revision could not be written to " + StatePath());
}

void MoreGamesHelper::RestoreFromCache()
{
    std::string text;
    if (!ReadWholeFile(InfoPath(), MoreGamesInfo::k_max_bytes, text))
        return;
    std::string error;
    MoreGamesInfo info;
    if (MoreGamesInfo::Read(text, info, error))
        _info = info;
    else
        Write("MoreGames -- the cached description is not used: " + error);
}

bool MoreGamesHelper::Refresh()
{
    if (!_enabled || _loader.IsDownloading())
        return false;
    return _loader.StartDownload(GetInfoUrlString(), _limits);
}

bool MoreGamesHelper::Update()
{
    const DownloadHelper::State state = _loader.Poll();
    if (state == DownloadHelper::failed) {
        Write("MoreGames -- the description could not be fetched: " + _loader.Error());
        _loader.CancelDownload();
        return false;
    }
    if (state != DownloadHelper::finished)
        return false;
    // Copied before CancelDownload, because the text is still parsed and cached below.
    const std::string text = _loader.Data();
    _loader.CancelDownload();
    MoreGamesInfo info;
    std::string error;
    if (!MoreGamesInfo::Read(text, info, error)) {
        Write("MoreGames -- the description is refused: " + error);
        return false;
    }
    Write("MoreGames JSON:\n" + text);
    // With revision 7 held, a fetched 7 changes nothing, while a fetched 8 is cached and taken.
    if (info.revision <= _info.revision)
        return false;
    // A failed write is only logged; the new description still takes effect for this run.
    if (!MakeFolder(_folder) || !WriteWholeFile(InfoPath(), text))
        Write("MoreGames -- the description could not be cached in " + InfoPath());
    _info = info;
    return true;
}

int MoreGamesHelper::GetActionStatus() const
{
    return _enabled ? _info.ActionStatus(_displayed) : 0;
}

std::string MoreGamesHelper::GetInfoUrlString()
{
    // SetArgument overwrites an existing entry, so repeated calls leave one "rev" argument with
    // the revision held now.
    WebCommon::SetArgument(_settings.info_query, "rev", std::to_string(_info.revision));
    return WebCommon::MakeUrlString(_settings.info_path, _settings.info_query);
}

std::string MoreGamesHelper::GetStoreUrlString(const std::string& locale)
{
    WebCommon::SetArgument(_settings.store_query, "locale", locale);
    WebCommon::SetArgument(_settings.store_query, "type", _settings.full_type);
    return WebCommon::MakeUrlString(_settings.store_path, _settings.store_query);
}

void MoreGamesHelper::MarkDisplayed()
{
    // From here ActionStatus gives 0 until a higher revision arrives.
    _displayed = _info.revision;
    StoreState();
}

} // namespace net
