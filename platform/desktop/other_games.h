#pragma once

#include "user_defaults.h"
#include "web_fetch/download_helper.h"

#include <chrono>
#include <functional>
#include <string>

namespace quarn::desktop {

// The other-games page on the desktop: a local page shipped in the content
// ("other_games/") and copied once into the save folder, opened in the desktop's
// browser as a file with the game code, the language and (when there is news)
// the revision in its query. The service is asked for the newest revision at its
// interval; while it is newer than the one the player has seen, the button shows
// its "updated" images and the page opens as its update form, and opening the
// page counts the revision as seen. The page's script is kept as shipped: a
// downloaded script would be code from outside run on the player's machine.
// The desktop draws no button of its own: its state is kept for the bridge.
class COtherGames {
public:
    struct Settings {
        bool enabled = false;
        std::string game_code;
        std::string url_for_main_js;
        std::string url_for_other_games;
        // Minutes, as the settings give them.
        double interval_for_main_js = 0.0;
        double interval_for_other_games = 0.0;
    };
    using Clock = std::chrono::system_clock;
    // A shipped file of the content ("other_games/update.html"); false when missing.
    using ReadContent = std::function<bool(const std::string& name, std::string& bytes)>;
    using Opener = std::function<bool(const std::string& address)>;
    using Log = std::function<void(const std::string&)>;
    using Now = std::function<Clock::time_point()>;

    // folder: the save folder (the page's copy goes under it); language: the
    // player's language code.
    COtherGames(const Settings& settings, CUserDefaults& defaults, std::string folder, std::string language,
        ReadContent content, Opener opener, Log log, Now now = nullptr);

    bool IsSupported() const { return _settings.enabled; }
    // Shows the button and asks for the revision when its interval has passed.
    void StartFunctionality();
    // Hides the button.
    void FinishFunctionality();
    // Opens the page in the browser; the game runs on beside it.
    void ShowOtherGames();
    // The page is in the browser, not over the game.
    bool IsActive() const { return false; }
    // Once a frame: takes the service's answer when it has come.
    void Update();

    // The revision the player has seen ("OtherGamesRevision").
    int GetRevision() const;
    // The newest revision known to this run.
    int RequestedRevision() const { return _requested_revision; }
    bool IsButtonShown() const { return _button_shown; }
    // The button's image for its state and the news: "more_games_btn_over.png",
    // "more_games_btn_down.png", or their "_!" forms while there is news.
    std::string ButtonImage(bool pressed) const;
    // The page's exit link ("...?rev=N"): stores the revision it carries.
    void UpdateRevisionFromUrl(const std::string& address);
    // Writes the update page with the requested revision into the copy; false
    // (logged) when it could not.
    bool UpdateManifest();
    // The page to open, with its query.
    std::string PageAddress() const;

    // The page's files, copied from the content once.
    static const char* const _s_page_files[3];

private:
    bool CopyPageOnce();
    bool CheckRequestCondition(const char* date_key, double interval_minutes, bool other_games);
    void RequestForOtherGames();
    void UpdateButtonState();
    void Say(const std::string& text) const;
    std::string PageFolder() const { return _folder + "other_games/"; }

    Settings _settings;
    CUserDefaults& _defaults;
    std::string _folder;
    std::string _language;
    ReadContent _content;
    Opener _opener;
    Log _log;
    Now _now;
    int _requested_revision = 0;
    bool _button_shown = false;
    bool _shows_update = false;
    net::DownloadHelper _revision_request;
};

} // namespace quarn::desktop
