#pragma once

#include "connectivity.h"
#include "game_centre.h"
#include "mail_composer.h"
#include "other_games.h"
#include "preference_sections.h"
#include "quarn/os/impl/shell_services.h"
#include "rater.h"
#include "social_client.h"
#include "user_defaults.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarn::desktop {

// The desktop's services behind the OS services' IOsIOS, made from the shell's
// settings dictionary and kept in the save folder: the game centre's record, the
// social network's states, mail, the rating prompt, web pages in the desktop's
// browser, the other-games page, the preferences sections, the connectivity
// check and its alert. Installed while it lives.
class CShellServices : public os_impl::IShellServices {
public:
    // What the services take from outside: settings sections, the save folder and
    // the desktop's opener; tests give their own.
    struct Setup {
        std::string folder;
        CGameCentre::Log log;
        // The errors of the saved files the services keep; log takes them when empty.
        CUserDefaults::Log errors;
        CMailComposer::Texts texts;
        // Pages to the browser; a page no browser takes is said by the OS services.
        CMailComposer::Opener opener;
        // Mails (a message file of the save folder, or a mailto address) to the
        // mail program, and what became of each.
        CMailComposer::Opener mail_opener;
        CMailComposer::Handed mail_handed;
        CRater::Ask ask;
        CRater::Answer rate_answer;
        bool game_centre = false;
        CRater::Settings rater;
        CMailComposer::Settings mail;
        CSocialClient::Settings social;
        bool analytics = false;
        // The information dictionary's name and version, the settings' postfix.
        std::string app_name = "Velmora";
        std::string app_version;
        std::string postfix;
        // Whether the internet is reachable (see CConnectivity); without a full
        // check the desktop counts as connected.
        CConnectivity::Probe quick_connectivity;
        CConnectivity::Probe connectivity;
        // How long a request waits for the full check's first answer; one that
        // comes no sooner counts as no connection.
        std::chrono::milliseconds connectivity_wait { 10000 };
        // Shows an alert (title, message) without waiting for it.
        std::function<void(const std::string& title, const std::string& message)> alert;
        COtherGames::Settings other_games;
        // The player's language code, for the other-games page.
        std::string language;
        // A shipped content file: the other-games page, the mail's banner.
        COtherGames::ReadContent content;
    };

    // From the shell's settings file, the engine's save folder and log.
    static std::unique_ptr<CShellServices> Create();
    explicit CShellServices(const Setup& setup, CSocialClient::IClient* social_client = nullptr);
    ~CShellServices() override;
    CShellServices(const CShellServices&) = delete;
    CShellServices& operator=(const CShellServices&) = delete;

    // Once a frame: unanswered logins and dialogs time out, the other-games
    // service takes its answer, a mail no program took goes on to the next way.
    void Update();

    CGameCentre& GameCentre() { return _game_centre; }
    CSocialClient& Social() { return _social; }
    COtherGames& OtherGames() { return _other_games; }

    // An address that opened the game: the other-games page's exit link
    // ("velmora://other-games/exit?rev=N") stores the revision it carries.
    bool TakeAddress(const std::string& address);

    void OpenRatePage() override { _rater.OpenRateDialog(); }
    void OpenUpdatePage() override { _rater.OpenUpdatePage(); }
    // A cached answer: never waits for the network.
    bool IsInternetConnected() override;
    // Without a connection, shows the "No Internet Connection" alert and answers true.
    bool ShowNoInternetConnectionAllert() override;

    void StartOtherGamesFunctionality() override { _other_games.StartFunctionality(); }
    void ShowOtherGames() override { _other_games.ShowOtherGames(); }
    void FinishOtherGamesFunctionality() override { _other_games.FinishFunctionality(); }
    bool IsOtherGamesActive() override { return _other_games.IsActive(); }

    void SendTellAFriendsEmail() override { _mail.OpenBlankMailView(); }
    void SendMotivatedEmail() override { _mail.OpenMailViewForSubscription(); }
    bool isSubscriptionEnabled() override { return _mail.IsSubscriptionEnabled(); }
    bool isSubscriptionEmailSend() override { return _mail.IsSubscriptionEmailSend(); }
    void setSubscriptionEmailSend(bool sent) override { _mail.SetSubscriptionEmailSend(sent); }

    void ReportScore(std::uint32_t score, const char* board) override;
    void SubmitAchievement(const char* id) override;
    void ShowAchievements() override { _game_centre.ShowAchievements(); }
    void ShowLeaderboard(const char* board) override { _game_centre.ShowLeaderboard(board ? board : ""); }
    bool IsGameCenterAvailable() override { return _game_centre.IsAvailable(); }

    bool IsFacebookLoggedIn() override { return _social.IsLoggedIn(); }
    void FaceboookLogIn(const std::vector<std::string>* permissions) override { _social.LogIn(permissions); }
    void FaceboookLogOut() override { _social.LogOut(); }
    void OpenUrlInFBWebView(const char* address) override
    {
        _social.OpenUrlInWebView(address ? address : "");
    }
    void FacebookFeedNewsToWall(const FacebookNewsDesc& news) override { _social.FeedNewsToWall(news); }
    int GetFacebookState() override { return _social.GetState(); }

    // The page opens in the desktop's browser (http and https only); where none
    // takes it, the OS services say so in a message box naming the address.
    // Without a connection the alert shows instead. Before the connectivity
    // check's first answer the page waits for it, while the game runs on.
    void OpenUrlInWebView(const char* address, float x, float y, float width, float height, bool) override;
    bool IsWebViewOpen() override { return false; }

    void AnalyticsLogEvent(const char* name, const string_map& parameters) override;
    void AnalyticsLogTimedEvent(const char* name, const string_map& parameters) override;
    void AnalyticsEndTimedEvent(const char* name) override;

    bool IsPreferencesSectionExist(const std::string& name) override;
    bool ReadPreferencesSection(const std::string& name, std::string& bytes) override;
    void WritePreferencesSection(const std::string& name, const std::string& bytes) override;

    std::string GetGamePostfix() override { return _setup.postfix; }
    std::string GetAppVersion() override { return _setup.app_version; }

private:
    // A request that goes online once the connectivity check has answered.
    struct WaitingRequest {
        std::function<void(bool connected)> go;
        std::chrono::steady_clock::time_point deadline;
    };

    void Log(const std::string& text) const;
    // Runs the request with whether the internet answers: at once where the full
    // check has answered (or there is none), else once it answers or its time is up.
    void WhenConnectivityKnown(std::function<void(bool connected)> request);
    void RunAnsweredRequests();
    void ShowNoConnectionAlert();
    std::string Text(const char* alias) const { return _setup.texts ? _setup.texts(alias) : std::string(); }

    Setup _setup;
    CUserDefaults _defaults;
    std::unique_ptr<CConnectivity> _connectivity;
    std::vector<WaitingRequest> _waiting;
    CGameCentre _game_centre;
    CMailComposer _mail;
    CRater _rater;
    CSocialClient _social;
    COtherGames _other_games;
    CPreferenceSections _sections;
};

} // namespace quarn::desktop
