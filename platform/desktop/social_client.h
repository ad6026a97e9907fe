#pragma once

#include "quarn/os/facebook_news_desc.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quarn::desktop {

// The social network's service: logs in, posts to the wall through the
// client's feed dialog, opens the network's pages, and publishes the state
// number the game polls. Every login and dialog answers within a bounded time:
// one the client leaves unanswered ends as failed, so the game never waits on
// state 0 or 3 for ever. The login lives for the run only: its token is never
// written anywhere.
class CSocialClient {
public:
    // The state numbers the game reads.
    enum State {
        login_under_way = 0,
        logged_out = 1,
        logged_in = 2,
        dialog_open = 3,
        failed = 4,
        posted = 5
    };
    using Clock = std::chrono::steady_clock;
    using Params = std::map<std::string, std::string>;

    // What a social-network client library does; its answers come back through
    // the On... operations below, now or later. The desktop has none.
    class IClient {
    public:
        virtual ~IClient() = default;
        virtual void Authorize(const std::vector<std::string>& permissions) = 0;
        virtual void Logout() = 0;
        virtual void OpenDialog(const std::string& name, const Params& params) = 0;
        virtual void OpenPage(const std::string& address) = 0;
    };

    struct Settings {
        bool enabled = false;
        std::string app_id;
        std::string suffix;
        // How long a login or a dialog may stay unanswered.
        std::chrono::milliseconds timeout { 30000 };
    };

    // Shows the "No Internet Connection" alert when there is no connection and
    // answers whether it did.
    using NoConnectionAlert = std::function<bool()>;

    // client null: the desktop, where every login fails at once. analytics
    // receives "Post to Facebook". Without a connection (the alert shown) a
    // login ends logged out, a page or a post failed.
    CSocialClient(const Settings& settings, IClient* client, std::function<void(const char*)> analytics,
        NoConnectionAlert no_connection = nullptr);

    bool IsLoggedIn() const { return _logged_in; }
    int GetState() const { return _state; }
    void LogIn(const std::vector<std::string>* permissions);
    void LogOut();
    void OpenUrlInWebView(const std::string& address);
    void FeedNewsToWall(const FacebookNewsDesc& news);
    // Once a frame: a login or dialog past its time-out fails.
    void Update(Clock::time_point now);

    // The client's answers.
    void OnLogin(bool success);
    void OnLoggedOut();
    void OnDialogCompleted(const std::string& url);
    void OnDialogNotCompleted();

    // The feed dialog's parameters for a post.
    static Params FeedParams(const FacebookNewsDesc& news);

private:
    void Wait(State state);
    bool Offline() const { return _settings.enabled && _no_connection && _no_connection(); }
    void OpenFeed(const Params& params);

    Settings _settings;
    IClient* _client;
    std::function<void(const char*)> _analytics;
    NoConnectionAlert _no_connection;
    int _state = logged_out;
    bool _logged_in = false;
    Clock::time_point _deadline {};
    bool _has_feed = false;
    Params _pending_feed;
    std::string _pending_url;
};

} // namespace quarn::desktop
