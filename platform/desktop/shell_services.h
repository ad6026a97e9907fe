#pragma once

#include "game_centre.h"
#include "mail_composer.h"
#include "quarn/os/impl/shell_services.h"
#include "rater.h"
#include "social_client.h"
#include "user_defaults.h"

#include <memory>
#include <string>

namespace quarn::desktop {

// The desktop's online services behind the OS services' IOsIOS, made from the
// shell's settings dictionary and kept in the save folder: the game centre's
// record, the social network's states, mail, the rating prompt, web pages in
// the desktop's browser. Nothing here needs the internet; installed while it lives.
class CShellServices : public os_impl::IShellServices {
public:
    // What the services take from outside: settings sections, the save folder and
    // the desktop's opener; tests give their own.
    struct Setup {
        std::string folder;
        CGameCentre::Log log;
        CMailComposer::Texts texts;
        // Pages to the browser; a page no browser takes is said by the OS services.
        CMailComposer::Opener opener;
        // Mails to the mail program.
        CMailComposer::Opener mail_opener;
        CRater::Ask ask;
        CRater::Answer rate_answer;
        bool game_centre = false;
        CRater::Settings rater;
        CMailComposer::Settings mail;
        CSocialClient::Settings social;
        bool analytics = false;
    };

    // From the shell's settings file, the engine's save folder and log.
    static std::unique_ptr<CShellServices> Create();
    explicit CShellServices(const Setup& setup, CSocialClient::IClient* social_client = nullptr);
    ~CShellServices() override;
    CShellServices(const CShellServices&) = delete;
    CShellServices& operator=(const CShellServices&) = delete;

    // Once a frame: unanswered logins and dialogs time out.
    void Update();

    CGameCentre& GameCentre() { return _game_centre; }
    CSocialClient& Social() { return _social; }

    void OpenRatePage() override { _rater.OpenRateDialog(); }
    void OpenUpdatePage() override { _rater.OpenUpdatePage(); }
    // Every fetch is bounded, so the desktop takes the network as there.
    bool IsInternetConnected() override { return true; }
    bool ShowNoInternetConnectionAllert() override { return false; }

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
    // takes it, the OS services say so in a message box naming the address. The
    // game keeps running.
    void OpenUrlInWebView(const char* address, float x, float y, float width, float height, bool) override;
    bool IsWebViewOpen() override { return false; }

    void AnalyticsLogEvent(const char* name, const string_map& parameters) override;
    void AnalyticsLogTimedEvent(const char* name, const string_map& parameters) override;
    void AnalyticsEndTimedEvent(const char* name) override;

private:
    void Log(const std::string& text) const;

    Setup _setup;
    CUserDefaults _defaults;
    CGameCentre _game_centre;
    CMailComposer _mail;
    CRater _rater;
    CSocialClient _social;
};

} // namespace quarn::desktop
