#pragma once

#include "quarn/core/buffer.h"
#include "quarn/core/dynamic_interface.h"
#include "quarn/core/ustring.h"
#include "quarn/os/facebook_news_desc.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quarn {

// The device services the game reaches through the OS layer: video, the screen
// keyboard, rating, other games, mail, game centre, social network, web views,
// orientation, connectivity, analytics and versions. On the desktop they are
// served by local stand-ins that never need the network nor leave a caller waiting.
class IOsIOS {
public:
    using string_map = std::map<std::string, std::string>;

    // The user's documents folder without a trailing slash; empty by default here,
    // so no user-writable pak overrides the shipped content.
    virtual core::ustring GetSharedDocumentsFolder() = 0;

    virtual void PlayVideo(const char* key, const char* file, float x, float y, float width, float height)
        = 0;
    // True while a player is held under the key.
    virtual bool IsVideoPlaying(const char* key) = 0;
    virtual void MovieAddSkipButton(const char* key) = 0;
    // Stops and forgets the player, then broadcasts observer event 11 with the key.
    virtual void StopVideo(const char* key) = 0;

    virtual bool IsScreenKeyboardVisible() = 0;
    // When the keyboard is down: takes the text (when given) and the limit the
    // user's edits must stay below (in UTF-16 units), then raises it. While up: nothing.
    virtual void ShowScreenKeyboard(const char* text, unsigned max_length) = 0;
    // True when the keyboard was up and went down.
    virtual bool HideScreenKeyboard() = 0;
    // Sets the text when given, with no limit applied.
    virtual void SetScreenKeyboardText(const char* text) = 0;
    // While the keyboard is up with a text: copies it with its NUL in at most size
    // bytes, never splitting a character, and answers true. Otherwise false, the
    // buffer untouched.
    virtual bool GetScreenKeyboardText(char* buffer, unsigned size) = 0;

    virtual void OpenRatePage() = 0;
    virtual void OpenUpdatePage() = 0;
    virtual bool IsInternetConnected() = 0;
    virtual bool ShowNoInternetConnectionAllert() = 0;

    virtual void StartOtherGamesFunctionality() = 0;
    virtual void ShowOtherGames() = 0;
    virtual void FinishOtherGamesFunctionality() = 0;
    virtual bool IsOtherGamesActive() = 0;

    virtual void SendTellAFriendsEmail() = 0;
    virtual void SendMotivatedEmail() = 0;
    virtual bool isSubscriptionEnabled() = 0;
    virtual bool isSubscriptionEmailSend() = 0;
    virtual void setSubscriptionEmailSend(bool sent) = 0;

    virtual void ReportScore(std::uint32_t score, const char* leaderboard) = 0;
    virtual void SubmitAchievement(const char* identifier) = 0;
    virtual void ShowAchievements() = 0;
    virtual void ShowLeaderboard(const char* leaderboard) = 0;
    virtual bool IsGameCenterAvailable() = 0;

    virtual bool IsFacebookLoggedIn() = 0;
    virtual void FaceboookLogIn() = 0;
    virtual void FaceboookLogIn(const std::vector<std::string>* permissions) = 0;
    virtual void FaceboookLogOut() = 0;
    virtual void OpenUrlInFBWebView(const char* address, bool unused) = 0;
    // Starts posting to the player's wall, logging in first when needed.
    virtual void FacebookFeedNewsToWall(const FacebookNewsDesc& news) = 0;
    // The last post's progress: 0 not started, 1 login failed, 2 logged in, 3 the
    // post dialog shows, 4 failed or cancelled, 5 posted.
    virtual int GetFacebookState() = 0;

    virtual void OpenUrlInWebView(const char* address, bool back_shadow) = 0;
    virtual void OpenUrlInWebView(
        const char* address, float x, float y, float width, float height, bool back_shadow)
        = 0;
    virtual bool IsWebViewOpen() = 0;

    // 1 portrait, 2 landscape.
    virtual int GetOrientation() = 0;
    virtual bool MultiOrientationsEnabled() = 0;
    virtual void SetMultiOrientationsEnabled(bool enabled) = 0;
    // The variant postfix of the game's settings file names ("postfix" of the
    // shell's settings); empty when none.
    virtual std::string GetGamePostfix() = 0;

    virtual void AnalyticsLogEvent(const char* name) = 0;
    virtual void AnalyticsLogEvent(const char* name, const string_map& parameters) = 0;
    virtual void AnalyticsLogError(const char* id, const char* message) = 0;
    virtual void AnalyticsLogTimedEvent(const char* name) = 0;
    virtual void AnalyticsLogTimedEvent(const char* name, const string_map& parameters) = 0;
    virtual void AnalyticsEndTimedEvent(const char* name) = 0;
    virtual void AnalyticsSetUserID(const char* id) = 0;
    virtual void AnalyticsSetAge(int age) = 0;

    // Named blocks of bytes kept across runs. A section exists once written; a
    // null or empty name names none.
    virtual bool IsPreferencesSectionExist(const char* name) = 0;
    // A new buffer holding the section's bytes; null when none was written. The
    // kernel's ReadPreferencesSection makes a read stream of it.
    virtual core::dynamic_interface<core::buffer> ReadPreferencesSection(const char* name) = 0;
    // Replaces the section's bytes; they are on the disk when this answers (the
    // shell logs a write that failed).
    virtual void WritePreferencesSection(const char* name, const void* bytes, std::uint32_t length) = 0;

    // False for a null text; otherwise whether the system's version, compared
    // numerically part by part, is not below the given one.
    virtual bool IsOsVersionSupported(const char* version) = 0;
    // The application's version from its information dictionary; empty without one.
    virtual std::string GetAppVersion() = 0;

    virtual ~IOsIOS() = default;
};

} // namespace quarn
