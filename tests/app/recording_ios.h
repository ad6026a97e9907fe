/*
 * Lends a registered service slot to a test double and gives it back, and provides doubles for the
 * device interface. A test sets the public flags that steer the answers, lets the program call the
 * double through the interface, then reads the calls as lines of text in the order they came.
 * Requests a test may want to check leave a line, while queries answer from a flag or a fixed
 * value and leave none. The second double differs from the first only in how it writes an
 * analytics event that has parameters.
 */
#pragma once

// The device services as a platform with a game centre and a social network
// would answer them, recording the calls the menu makes; and a registry slot
// lent to a test double while the real engine runs.
#include "quarn/core/unique_interface.h"
#include "quarn/os/os_ios.h"

#include <string>
#include <vector>

namespace quarn::test {

// The slot belongs to the interface type, not to this object, so the loan is seen by whatever uses
// that slot until the destructor runs. The service is not owned: it has to outlive the loan.
template <class Layer, class I> class LentSlot {
public:
    LentSlot(const core::unique_interface<Layer, I>& slot, I* service)
        : _saved(slot.handle())
    {
        // The registry gets the address of this object's own flag, so the object must stay in
        // place while the loan lasts. Both members are initialised before this body runs, so the
        // flag already reads true.
        core::unique_interface<Layer, I>::fill({ service, &_available });
    }
    // Puts back what the constructor found. Nested loans of one slot must therefore end in reverse
    // order: if A saved the engine's handle and B saved A's, ending B restores A, and ending A
    // restores the engine.
    ~LentSlot() { core::unique_interface<Layer, I>::fill(_saved); }
    // A copy would restore the slot a second time, and the registry would still point at the first
    // object's flag.
    LentSlot(const LentSlot&) = delete;
    LentSlot& operator=(const LentSlot&) = delete;

private:
    core::static_interface<I> _saved;
    bool _available = true;
};

class RecordingIos : public IOsIOS {
public:
    // Grows for the life of the object and is never cleared here, so a test interested in one step
    // clears it or compares from a known size.
    std::vector<std::string> calls;
    bool game_center = true;
    // Set by the test alone: the log in and log out calls are recorded but leave this flag as it
    // was.
    bool logged_in = false;
    bool os_supported = true;
    bool subscription_enabled = false;
    // Unlike the other flags, this one is also written by the program, through
    // setSubscriptionEmailSend, which leaves no line in the calls.
    bool subscription_sent = false;

    core::ustring GetSharedDocumentsFolder() override { return {}; }
    void PlayVideo(const char*, const char*, float, float, float, float) override { }
    bool IsVideoPlaying(const char*) override { return false; }
    void MovieAddSkipButton(const char*) override { }
    void StopVideo(const char*) override { }
    bool IsScreenKeyboardVisible() override { return false; }
    void ShowScreenKeyboard(const char* text, unsigned max_length) override
    {
        // A null text is written as an empty one, since building a std::string from null is
        // undefined. "Ann" with a limit of 12 gives "ShowScreenKeyboard Ann 12"; a null text
        // leaves two spaces before the number.
        calls.push_back(
            "ShowScreenKeyboard " + std::string(text ? text : "") + " " + std::to_string(max_length));
    }
    bool HideScreenKeyboard() override
    {
        calls.push_back("HideScreenKeyboard");
        return false;
    }
    void SetScreenKeyboardText(const char*) override { }
    bool GetScreenKeyboardText(char*, unsigned) override { return false; }
    void OpenRatePage() override { }
    void OpenUpdatePage() override { }
    bool IsInternetConnected() override { return true; }
    bool ShowNoInternetConnectionAllert() override { return false; }
    void StartOtherGamesFunctionality() override { }
    void ShowOtherGames() override { }
    void FinishOtherGamesFunctionality() override { }
    bool IsOtherGamesActive() override { return false; }
    void FacebookFeedNewsToWall(const FacebookNewsDesc&) override
    {
        calls.push_back("FacebookFeedNewsToWall");
    }
    void SendTellAFriendsEmail() override { calls.push_back("SendTellAFriendsEmail"); }
    void SendMotivatedEmail() override { calls.push_back("SendMotivatedEmail"); }
    bool isSubscriptionEnabled() override { return subscription_enabled; }
    bool isSubscriptionEmailSend() override { return subscription_sent; }
    void setSubscriptionEmailSend(bool sent) override { subscription_sent = sent; }
    void ReportScore(std::uint32_t score, const char* leaderboard) override
    {
        calls.push_back("ReportScore " + std::to_string(score) + " " + leaderboard);
    }
    void SubmitAchievement(const char* id) override
    {
        calls.push_back(std::string("SubmitAchievement ") + id);
    }
    void ShowAchievements() override { calls.push_back("ShowAchievements"); }
    void ShowLeaderboard(const char* leaderboard) override
    {
        calls.push_back(std::string("ShowLeaderboard ") + leaderboard);
    }
    bool IsGameCenterAvailable() override { return game_center; }
    bool IsFacebookLoggedIn() override { return logged_in; }
    void FaceboookLogIn() override { calls.push_back("FaceboookLogIn"); }
    // Writes the same line as the overload without arguments, so the list passed in cannot be told
    // from the calls.
    void FaceboookLogIn(const std::vector<std::string>*) override { calls.push_back("FaceboookLogIn"); }
    void FaceboookLogOut() override { calls.push_back("FaceboookLogOut"); }
    void OpenUrlInFBWebView(const char*, bool) override { }
    int GetFacebookState() override { return 0; }
    void OpenUrlInWebView(const char* address, bool shadow) override
    {
        // The suffix appears only when a shadow is asked for, so a test that compares whole lines
        // checks the flag too.
        calls.push_back(std::string("OpenUrlInWebView ") + address + (shadow ? " shadow" : ""));
    }
    void OpenUrlInWebView(const char* address, float, float, float, float, bool shadow) override
    {
        // Forwards to the shorter overload, so either form leaves one identical line and the four
        // numbers are dropped.
        OpenUrlInWebView(address, shadow);
    }
    bool IsWebViewOpen() override { return false; }
    int GetOrientation() override { return 2; }
    bool MultiOrientationsEnabled() override { return false; }
    void SetMultiOrientationsEnabled(bool) override { }
    std::string GetGamePostfix() override { return {}; }
    void AnalyticsLogEvent(const char* name) override { calls.push_back(std::string("event ") + name); }
    // Drops the parameters, so this line equals that of the event without any; AnalyticsIos
    // overrides it to keep them.
    void AnalyticsLogEvent(const char* name, const string_map&) override
    {
        calls.push_back(std::string("event ") + name);
    }
    void AnalyticsLogError(const char*, const char*) override { }
    void AnalyticsLogTimedEvent(const char*) override { }
    void AnalyticsLogTimedEvent(const char* name, const string_map& parameters) override
    {
        // An event "level" with a=1 and b=2 becomes "timed level a=1 b=2". Only this overload
        // leaves a line: a timed event without parameters, and the end of one, are not recorded.
        std::string call = std::string("timed ") + name;
        for (const auto& [key, value] : parameters)
            call += " " + key + "=" + value;
        calls.push_back(call);
    }
    void AnalyticsEndTimedEvent(const char*) override { }
    void AnalyticsSetUserID(const char*) override { }
    void AnalyticsSetAge(int) override { }
    bool IsPreferencesSectionExist(const char*) override { return false; }
    quarn::core::dynamic_interface<quarn::core::buffer> ReadPreferencesSection(const char*) override
    {
        return {};
    }
    // What is written is not kept, in step with the section check above, which goes on answering
    // false.
    void WritePreferencesSection(const char*, const void*, std::uint32_t) override { }
    bool IsOsVersionSupported(const char*) override { return os_supported; }
    std::string GetAppVersion() override { return "1.0"; }
};

// The same, recording each analytics event as one line: the name, then
// "key=value" for each parameter in key order.
class AnalyticsIos : public RecordingIos {
public:
    using RecordingIos::AnalyticsLogEvent;
    // Declaring this overload would hide the base's one-argument form, hence the using declaration
    // above it.
    void AnalyticsLogEvent(const char* name, const string_map& parameters) override
    {
        std::string line = name;
        for (const auto& [key, value] : parameters)
            line += " " + key + "=" + value;
        calls.push_back(line);
    }
};

} // namespace quarn::test
