/*
 * Takes the social client through its states step by step, with a recording client library in
 * place of a real one. The library never answers by itself: a step makes the game's call, a later
 * step delivers the login or dialog result, and the state is checked after each. At the end, the
 * requests made to the library and the analytics events are compared as whole lists.
 */
#include "social_client.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarn::desktop::CSocialClient;
using State = CSocialClient::State;

// A client library whose answers the test gives; it records what it was asked.
class ScriptedClient : public CSocialClient::IClient {
public:
    // Only notes the request. The login stays under way until a step calls OnLogin or lets the
    // time run out.
    void Authorize(const std::vector<std::string>&) override { asked.push_back("authorize"); }
    void Logout() override { asked.push_back("logout"); }
    void OpenDialog(const std::string& name, const CSocialClient::Params& params) override
    {
        asked.push_back("dialog " + name);
        feed = params;
    }
    void OpenPage(const std::string& address) override { asked.push_back("page " + address); }
    std::vector<std::string> asked;
    CSocialClient::Params feed;
};

enum class Act {
    log_in,
    log_out,
    post,
    page,
    login_ok,
    login_fails,
    posted_url,
    other_url,
    not_completed,
    wait
};

// One call and the state expected right after it. The state is a plain number, so rows may write 0
// for a login under way, 2 for logged in and 3 for an open dialog.
struct Step {
    Act act;
    int state;
};

struct SocialCase {
    const char* name;
    bool enabled;
    std::vector<Step> steps;
    // The complete list of requests in order, so a needless second "authorize" fails the row.
    // After a logout the state still reads logged in, yet the next post must authorize again,
    // which gives "authorize", "logout", "authorize".
    std::vector<std::string> asked;
    std::vector<std::string> analytics;
};

TEST(SocialClient, WalksItsStatesAndAlwaysAnswers)
{
    const SocialCase cases[] = {
        { "starts logged out", true, {}, {}, {} },
        { "a post while logged out, logged in, published", true,
            { { Act::post, State::login_under_way }, { Act::login_ok, State::dialog_open },
                { Act::posted_url, State::posted } },
            { "authorize", "dialog feed" }, { "Post to Facebook" } },
        { "a post cancelled", true,
            { { Act::log_in, State::login_under_way }, { Act::login_ok, State::logged_in },
                { Act::post, State::dialog_open }, { Act::not_completed, State::failed } },
            { "authorize", "dialog feed" }, {} },
        { "a completed dialog that is no post", true,
            { { Act::log_in, 0 }, { Act::login_ok, 2 }, { Act::post, 3 }, { Act::other_url, State::failed } },
            { "authorize", "dialog feed" }, {} },
        { "a login that fails", true, { { Act::log_in, 0 }, { Act::login_fails, State::logged_out } },
            { "authorize" }, {} },
        { "a login nobody answers times out", true,
            { { Act::log_in, State::login_under_way }, { Act::wait, State::logged_out } }, { "authorize" },
            {} },
        { "a dialog nobody answers times out", true,
            { { Act::log_in, 0 }, { Act::login_ok, 2 }, { Act::post, 3 }, { Act::wait, State::failed } },
            { "authorize", "dialog feed" }, {} },
        { "a page waits for the login", true,
            { { Act::page, State::login_under_way }, { Act::login_ok, State::dialog_open } },
            { "authorize", "page https://social.example/velmora" }, {} },
        { "a login while logged in answers at once", true,
            { { Act::log_in, 0 }, { Act::login_ok, 2 }, { Act::log_in, State::logged_in } }, { "authorize" },
            {} },
        { "logging out keeps the state number", true,
            { { Act::log_in, 0 }, { Act::login_ok, 2 }, { Act::log_out, State::logged_in },
                { Act::post, State::login_under_way } },
            { "authorize", "logout", "authorize" }, {} },
        { "not configured: a login fails at once", false, { { Act::log_in, State::logged_out } }, {}, {} },
        { "not configured: a post fails at its login", false, { { Act::post, State::logged_out } }, {}, {} },
    };
    for (const SocialCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedClient client;
        std::vector<std::string> analytics;
        CSocialClient::Settings settings;
        settings.enabled = c.enabled;
        settings.app_id = c.enabled ? "1234" : "";
        // Lies between the two moments the wait step tries, 100 milliseconds and one second, so
        // the first must change nothing and the second must end the wait.
        settings.timeout = std::chrono::milliseconds(500);
        CSocialClient social(settings, &client, [&](const char* event) { analytics.push_back(event); });
        EXPECT_EQ(social.GetState(), State::logged_out);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            // Taken before the step acts and after the earlier steps have run. The wait step adds
            // to it and passes the sum to Update, so a timeout is tested without sleeping.
            const auto now = CSocialClient::Clock::now();
            switch (c.steps[i].act) {
            case Act::log_in:
                social.LogIn(nullptr);
                break;
            case Act::log_out:
                social.LogOut();
                break;
            case Act::post:
                // While logged out this starts a login and keeps the post, and the dialog opens
                // once the login succeeds. While logged in, the dialog opens at once.
                social.FeedNewsToWall({ "First Stone", "", "I raised a building", "", "https://v.example/",
                    "Play", "https://v.example/play" });
                break;
            case Act::page:
                social.OpenUrlInWebView("https://social.example/velmora");
                break;
            case Act::login_ok:
                social.OnLogin(true);
                break;
            case Act::login_fails:
                social.OnLogin(false);
                break;
            case Act::posted_url:
                // The post_id in the address is what makes it a published post. The same address
                // without it, in the next case, ends as failed and sends no event.
                social.OnDialogCompleted("fbconnect://success?post_id=1_2");
                break;
            case Act::other_url:
                social.OnDialogCompleted("fbconnect://success");
                break;
            case Act::not_completed:
                social.OnDialogNotCompleted();
                break;
            case Act::wait:
                social.Update(now + std::chrono::milliseconds(100));
                // States 0 and 3 are the two that wait for an answer, so either must still stand
                // after 100 milliseconds.
                EXPECT_TRUE(social.GetState() == 0 || social.GetState() == 3) << "not yet timed out";
                social.Update(now + std::chrono::seconds(1));
                break;
            }
            EXPECT_EQ(social.GetState(), c.steps[i].state);
        }
        EXPECT_EQ(client.asked, c.asked);
        EXPECT_EQ(analytics, c.analytics);
    }
}

TEST(SocialClient, TheFeedCarriesThePostAndItsActionAsJson)
{
    const CSocialClient::Params params = CSocialClient::FeedParams({ "Combo \"Master\"", "cap", "desc",
        "https://p.example/a.png", "https://v.example/", "Play\\Now", "x" });
    // The quotes stay as they are, since this value is passed on plainly and is not part of the
    // JSON.
    EXPECT_EQ(params.at("name"), "Combo \"Master\"");
    EXPECT_EQ(params.at("picture"), "https://p.example/a.png");
    // Here the text is JSON, so the single backslash of Play\Now has to come out doubled. The raw
    // string shows exactly the characters expected.
    EXPECT_EQ(params.at("actions"), R"([{"name":"Play\\Now","link":"x"}])");
}

// The desktop has no client library: a configured login fails within the call.
TEST(SocialClient, WithoutAClientEveryLoginFailsAtOnce)
{
    CSocialClient::Settings settings;
    settings.enabled = true;
    settings.app_id = "1234";
    CSocialClient social(settings, nullptr, nullptr);
    social.FeedNewsToWall({});
    // The post needs a login first, and that login fails within the call. The state therefore ends
    // as logged out, not as a failed post, and no update is needed to get there.
    EXPECT_EQ(social.GetState(), State::logged_out);
    EXPECT_FALSE(social.IsLoggedIn());
}

} // namespace
