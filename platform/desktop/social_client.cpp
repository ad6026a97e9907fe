/*
 * Turns logins, wall posts and page openings into calls on an optional client, and folds its
 * answers into one state number for the caller to poll. A post or page asked for while logged out
 * is parked and a login started; OnLogin sends the parked request on once that login succeeds.
 * Wait enters a waiting state and sets its deadline, and Update, called once a frame, ends a wait
 * that has passed it.
 */
#include "social_client.h"

namespace quarn::desktop {

namespace {

const char* const k_posted_prefix = "fbconnect://success?post_id";

std::string JsonString(const std::string& text)
{
    static const char k_hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        // Plain char may be signed; without the cast a byte from 0x80 up would compare as below
        // 0x20 and index outside k_hex.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += k_hex[byte >> 4];
            out += k_hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

CSocialClient::CSocialClient(const Settings& settings, IClient* client,
    std::function<void(const char*)> analytics, NoConnectionAlert no_connection)
    : _settings(settings)
    , _client(client)
    , _analytics(std::move(analytics))
    , _no_connection(std::move(no_connection))
{
    // No stored login to restore: the run starts logged out.
    _state = logged_out;
}

CSocialClient::Params CSocialClient::FeedParams(const FacebookNewsDesc& news)
{
    // Only "actions" is JSON, an array of one object, so only its two strings are quoted and
    // escaped here; the other values go as plain text.
    return { { "name", news.name }, { "caption", news.caption }, { "description", news.description },
        { "link", news.link }, { "picture", news.picture },
        { "actions",
            "[{\"name\":" + JsonString(news.action_name) + ",\"link\":" + JsonString(news.action_link)
                + "}]" } };
}

void CSocialClient::Wait(State state)
{
    _state = state;
    _deadline = Clock::now() + _settings.timeout;
}

void CSocialClient::LogIn(const std::vector<std::string>* permissions)
{
    // Tested before Offline(), so a build with no network set up fails without an alert.
    if (!_settings.enabled || _settings.app_id.empty()) {
        // No network configured: the login fails at once.
        _state = logged_out;
        return;
    }
    if (Offline()) {
        _state = logged_out;
        return;
    }
    if (_logged_in) {
        _state = logged_in;
        return;
    }
    // The wait starts before the client is called, since the client may answer inside the call and
    // Wait would then overwrite its result.
    Wait(login_under_way);
    if (_client)
        _client->Authorize(permissions ? *permissions : std::vector<std::string>());
    else
        OnLogin(false);
}

void CSocialClient::LogOut()
{
    if (_client)
        _client->Logout();
    // Called here whatever the client does, so the login ends at once even with no client.
    OnLoggedOut();
}

void CSocialClient::OpenUrlInWebView(const std::string& address)
{
    if (Offline()) {
        _state = failed;
        return;
    }
    if (_logged_in) {
        Wait(dialog_open);
        if (_client)
            _client->OpenPage(address);
        return;
    }
    _pending_url = address;
    LogIn(nullptr);
}

void CSocialClient::FeedNewsToWall(const FacebookNewsDesc& news)
{
    if (Offline()) {
        _state = failed;
        return;
    }
    const Params params = FeedParams(news);
    if (_logged_in) {
        OpenFeed(params);
        return;
    }
    // A later post replaces one that waits for the login.
    _pending_feed = params;
    _has_feed = true;
    LogIn(nullptr);
}

void CSocialClient::OpenFeed(const Params& params)
{
    Wait(dialog_open);
    if (_client)
        _client->OpenDialog("feed", params);
    else
        OnDialogNotCompleted();
}

void CSocialClient::Update(Clock::time_point now)
{
    // With the default time-out, a wait begun at 0 s ends at the first update from 30 s on: a
    // login as logged out, a dialog as failed.
    if ((_state == login_under_way || _state == dialog_open) && now >= _deadline)
        _state = _state == login_under_way ? logged_out : failed;
}

void CSocialClient::OnLogin(bool success)
{
    if (!success) {
        _state = logged_out;
        return;
    }
    _logged_in = true;
    _state = logged_in;
    if (_has_feed) {
        // Cleared before the dialog opens, so that an answer arriving inside the call finds
        // nothing parked. A parked post goes ahead of a parked page.
        _has_feed = false;
        const Params feed = std::move(_pending_feed);
        _pending_feed.clear();
        OpenFeed(feed);
    } else if (!_pending_url.empty()) {
        const std::string address = std::move(_pending_url);
        // A moved-from string has no promised content, and an empty one is what marks that no page
        // is parked.
        _pending_url.clear();
        Wait(dialog_open);
        if (_client)
            _client->OpenPage(address);
    }
}

void CSocialClient::OnLoggedOut()
{
    // The state number stays as it was.
    _logged_in = false;
}

void CSocialClient::OnDialogCompleted(const std::string& url)
{
    // An empty address decides nothing: the state stays and the deadline runs on.
    if (url.empty())
        return;
    // Only the start is compared, so any post id after it counts as posted; any other address
    // means failure.
    if (url.compare(0, std::char_traits<char>::length(k_posted_prefix), k_posted_prefix) == 0) {
        _state = posted;
        if (_analytics)
            _analytics("Post to Facebook");
    } else {
        _state = failed;
    }
}

void CSocialClient::OnDialogNotCompleted()
{
    _state = failed;
}

} // namespace quarn::desktop
