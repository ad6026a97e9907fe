#pragma once

#include "web_fetch/download_helper.h"
#include "web_fetch/more_games_info.h"
#include "web_fetch/web_common.h"

#include <functional>
#include <string>

namespace net {

// The more-games service's settings section, as read from the settings file.
struct MoreGamesSettings {
    bool enabled = false;
    // Each false when its key is missing: the service is then invalid.
    bool has_info_url = false;
    std::string info_path;
    WebCommon::Query info_query;
    bool has_store_url = false;
    std::string store_path;
    WebCommon::Query store_query;
    bool has_full_type = false;
    std::string full_type;
    // The page's load time-out in seconds; 0 means none.
    float timeout = 60.0f;
};

// Fetches and caches the more-games description and answers the badge of the
// menu's more-games button. Polled once a frame by its owner; never waits.
class MoreGamesHelper {
public:
    using Log = std::function<void(const std::string&)>;

    // cache_folder holds "more-games/": the last description and the revision
    // the player last saw. Invalid settings disable the service and log
    // "MoreGames -- invalid settings".
    MoreGamesHelper(const MoreGamesSettings& settings, const std::string& cache_folder,
        const DownloadLimits& limits, Log log);

    bool IsEnabled() const { return _enabled; }
    // Starts the description's download unless one runs; false when none started.
    bool Refresh();
    // Polls the download: true once a description of a higher revision has been
    // cached and taken (the owner then tells the menu, event 602).
    bool Update();
    // 0 none, 1 new, 2 update, 3 sale.
    int GetActionStatus() const;
    std::string GetInfoUrlString();
    std::string GetStoreUrlString(const std::string& locale);
    // The page is shown: its revision counts as seen, across runs.
    void MarkDisplayed();
    void Abort() { _loader.CancelDownload(); }
    // A download runs or its end waits for the next Update.
    bool IsBusy() const { return !_loader.IsIdle(); }

    int Revision() const { return _info.revision; }
    int DisplayedRevision() const { return _displayed; }
    const MoreGamesInfo& Info() const { return _info; }
    const MoreGamesSettings& Settings() const { return _settings; }

private:
    std::string InfoPath() const { return _folder + "info.json"; }
    std::string StatePath() const { return _folder + "revision_displayed"; }
    void RestoreState();
    void StoreState();
    void RestoreFromCache();
    void Write(const std::string& text) const;

    MoreGamesSettings _settings;
    bool _enabled = false;
    std::string _folder;
    DownloadLimits _limits;
    Log _log;
    MoreGamesInfo _info;
    int _displayed = 0;
    DownloadHelper _loader;
};

} // namespace net
