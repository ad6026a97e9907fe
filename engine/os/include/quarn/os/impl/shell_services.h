#pragma once

#include "quarn/os/facebook_news_desc.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quarn::os_impl {

// The shell's services behind IOsIOS: rating, other games, mail, game centre,
// social network, web views, analytics, the preference sections and what the
// shell's settings say (the postfix, the version). The OS services forward those
// operations of IOsIOS to the one the shell installs; each answers as a device
// without the service would until overridden, so the game goes on without them.
// Called on the main thread; none may wait for the network.
class IShellServices {
public:
    using string_map = std::map<std::string, std::string>;

    virtual ~IShellServices() = default;

    virtual void OpenRatePage() { }
    virtual void OpenUpdatePage() { }
    virtual bool IsInternetConnected() { return false; }
    virtual bool ShowNoInternetConnectionAllert() { return false; }

    virtual void StartOtherGamesFunctionality() { }
    virtual void ShowOtherGames() { }
    virtual void FinishOtherGamesFunctionality() { }
    virtual bool IsOtherGamesActive() { return false; }

    virtual void SendTellAFriendsEmail() { }
    virtual void SendMotivatedEmail() { }
    virtual bool isSubscriptionEnabled() { return false; }
    virtual bool isSubscriptionEmailSend() { return false; }
    virtual void setSubscriptionEmailSend(bool) { }

    virtual void ReportScore(std::uint32_t, const char*) { }
    virtual void SubmitAchievement(const char*) { }
    virtual void ShowAchievements() { }
    virtual void ShowLeaderboard(const char*) { }
    virtual bool IsGameCenterAvailable() { return false; }

    virtual bool IsFacebookLoggedIn() { return false; }
    virtual void FaceboookLogIn(const std::vector<std::string>*) { _facebook_state = 1; }
    virtual void FaceboookLogOut() { }
    virtual void OpenUrlInFBWebView(const char*) { _facebook_state = 4; }
    // Without a social network a post fails at its login.
    virtual void FacebookFeedNewsToWall(const FacebookNewsDesc&) { _facebook_state = 1; }
    virtual int GetFacebookState() { return _facebook_state; }

    virtual void OpenUrlInWebView(const char*, float, float, float, float, bool) { }
    virtual bool IsWebViewOpen() { return false; }

    virtual void AnalyticsLogEvent(const char*, const string_map&) { }
    virtual void AnalyticsLogError(const char*, const char*) { }
    virtual void AnalyticsLogTimedEvent(const char*, const string_map&) { }
    virtual void AnalyticsEndTimedEvent(const char*) { }
    virtual void AnalyticsSetUserID(const char*) { }
    virtual void AnalyticsSetAge(int) { }

    // Without a shell the sections last for the run only.
    virtual bool IsPreferencesSectionExist(const std::string& name) { return _sections.count(name) != 0; }
    // False when the section was never written.
    virtual bool ReadPreferencesSection(const std::string& name, std::string& bytes);
    virtual void WritePreferencesSection(const std::string& name, const std::string& bytes)
    {
        _sections[name] = bytes;
    }

    virtual std::string GetGamePostfix() { return {}; }
    virtual std::string GetAppVersion() { return {}; }

private:
    int _facebook_state = 1;
    std::map<std::string, std::string> _sections;
};

// Installs the shell's services (null goes back to the answers of a device
// without them); the caller keeps the object alive while it is installed.
void SetShellServices(IShellServices* services);
IShellServices& ShellServices();

} // namespace quarn::os_impl
