/*
 * Drives the shell's services through the calls the game makes, with lambdas in the setup standing
 * in for the browser, the alert, the log and the connectivity checks. Each test records what
 * reaches those lambdas and compares it with a table. A services object installs itself for the OS
 * layer while it lives, and some of its work finishes only in later updates, which is why tests
 * scope the object in blocks and pump it until a result arrives.
 */
#include "held_check.h"
#include "shell_services.h"
#include "temp_dir.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using quarn::desktop::CShellServices;
using namespace std::chrono_literals;

// Runs the frames' updates until done, for at most a generous while.
bool UpdateUntil(CShellServices& services, const std::function<bool()>& done)
{
    // The steady clock keeps a change of the system time from cutting the wait short or stretching
    // it. The limit turns a result that never comes into a failed test rather than a hang.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The condition is tried before the first update, so a result that is already there costs no
    // frame.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        services.Update();
        std::this_thread::sleep_for(1ms);
    }
    // Asked again after the loop, so a result brought by the last update still counts when the
    // deadline has passed.
    return done();
}

// Only web pages reach the browser; the OS services say when none took one.
TEST(ShellServices, APageOpensInTheBrowserNeverAnythingElse)
{
    struct Case {
        const char* address;
        std::vector<std::string> opened;
    } const cases[] = {
        { "https://social.example/velmora", { "https://social.example/velmora" } },
        { "http://news.example/", { "http://news.example/" } },
        { "file:///etc/passwd", {} },
        { "mailto:someone@example.org", {} },
        { "javascript:alert(1)", {} },
        { "--help", {} },
        { "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        std::vector<std::string> opened;
        CShellServices::Setup setup;
        setup.opener = [&](const std::string& address) {
            opened.push_back(address);
            return true;
        };
        // Records into the same list as the browser with a "mail " mark, so a mailto address
        // handed on here would make the comparison with the empty list fail.
        setup.mail_opener = [&](const std::string& address) {
            opened.push_back("mail " + address);
            return true;
        };
        CShellServices services(setup);
        services.OpenUrlInWebView(c.address, 0, 0, 0, 0, true);
        // No update runs between the call and this comparison: with no connectivity functions in
        // the setup, the page has to open within the call itself.
        EXPECT_EQ(opened, c.opened);
        EXPECT_FALSE(services.IsWebViewOpen()) << "the game keeps running under the browser";
    }
}

TEST(ShellServices, AnsweringForTheOsServicesWhileTheyLive)
{
    quarn::test::TempDir folder;
    CShellServices::Setup setup;
    setup.folder = folder.path();
    setup.game_centre = true;
    {
        CShellServices services(setup);
        quarn::os_impl::IShellServices& installed = quarn::os_impl::ShellServices();
        // The addresses are compared, so the OS layer must hand out this very object, not a copy
        // or a wrapper. It is installed by its construction alone, as the test makes no other call
        // for it.
        EXPECT_EQ(&installed, &services);
        EXPECT_TRUE(installed.IsGameCenterAvailable());
        installed.ReportScore(1200, "adventure");
        installed.SubmitAchievement("first_building");
        EXPECT_EQ(installed.GetFacebookState(), 1) << "logged out";
        EXPECT_TRUE(installed.IsInternetConnected());
        EXPECT_FALSE(installed.ShowNoInternetConnectionAllert());
    }
    // Fetched anew after the block, because the earlier reference points to an object that is now
    // destroyed.
    quarn::os_impl::IShellServices& after = quarn::os_impl::ShellServices();
    EXPECT_FALSE(after.IsGameCenterAvailable()) << "a device without the services once the shell's are gone";
    const std::string record = folder.read("game_centre.txt");
    EXPECT_NE(record.find("score adventure=1200"), std::string::npos) << record;
    // The game passes only the achievement's name; the record holds it as 100.
    EXPECT_NE(record.find("achievement first_building=100"), std::string::npos) << record;
}

TEST(ShellServices, AnalyticsSendNothingWithoutAKey)
{
    for (const bool keyed : { false, true }) {
        SCOPED_TRACE(keyed ? "keyed" : "no key");
        std::vector<std::string> log;
        CShellServices::Setup setup;
        setup.analytics = keyed;
        setup.log = [&](const std::string& line) { log.push_back(line); };
        CShellServices services(setup);
        services.AnalyticsLogEvent("Showrater", { { "level", "Adventure-3" } });
        // The whole log is compared, so without a key not even a line from the construction may
        // appear.
        EXPECT_EQ(log,
            keyed ? std::vector<std::string> { "Analytics: Showrater level=Adventure-3" }
                  : std::vector<std::string> {});
    }
}

} // namespace

namespace {

// Without a connection the services that go online show the "No Internet
// Connection" alert (or, as the rating prompt, nothing) instead.
TEST(ShellServices, WithoutAConnectionTheAlertShowsAndNothingGoesOnline)
{
    for (const bool online : { false, true }) {
        SCOPED_TRACE(online ? "online" : "offline");
        std::vector<std::string> alerts;
        std::vector<std::string> opened;
        int asked = 0;
        CShellServices::Setup setup;
        setup.app_name = "Velmora";
        // Wraps the alias in angle brackets, so the expected "<No Internet Connection>" proves
        // that the alert's message went through the text lookup.
        setup.texts = [](const char* alias) { return std::string("<") + alias + ">"; };
        setup.quick_connectivity = [online] { return online; };
        setup.connectivity = [online] { return online; };
        setup.alert = [&](const std::string& title, const std::string& message) {
            alerts.push_back(title + ": " + message);
        };
        setup.opener = [&](const std::string& address) {
            opened.push_back(address);
            return true;
        };
        setup.rater = { true, 123 };
        // The comma counts the prompt and then answers 2, the "later" button, which opens no page.
        setup.ask = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&) { return ++asked, 2; };
        setup.social = { true, "app", "", std::chrono::milliseconds(1000) };
        CShellServices services(setup);
        EXPECT_EQ(services.IsInternetConnected(), online);
        // Returns true when it showed the alert. Offline this is the first of the four alerts
        // counted below.
        EXPECT_EQ(services.ShowNoInternetConnectionAllert(), !online);
        services.OpenUrlInWebView("https://news.example/", 0, 0, 0, 0, false);
        services.OpenRatePage();
        services.OpenUpdatePage();
        services.FaceboookLogIn(nullptr);
        EXPECT_EQ(services.GetFacebookState(), 1) << "no client here: logged out either way";
        services.FacebookFeedNewsToWall({});
        // The page waits for the full check's first answer, which comes beside the frames.
        ASSERT_TRUE(
            UpdateUntil(services, [&] { return opened.size() + alerts.size() >= (online ? 2u : 4u); }));
        // Both counts follow from the calls above. Online, two addresses open and the prompt asks
        // once. Offline, the alert comes four times, while the rating and update pages stay
        // silent.
        if (online) {
            EXPECT_TRUE(alerts.empty());
            EXPECT_EQ(asked, 1);
            ASSERT_EQ(opened.size(), 2u);
            // Searched for rather than expected first, since this page waits for the full check
            // and the other address may open before it.
            EXPECT_NE(std::find(opened.begin(), opened.end(), "https://news.example/"), opened.end());
        } else {
            EXPECT_EQ(alerts, std::vector<std::string>(4, "Velmora: <No Internet Connection>"))
                << "asked, the web view, the login and the post";
            // Online the same post ends in state 1, because there it fails at its login.
            EXPECT_EQ(services.GetFacebookState(), 4) << "a post without a connection failed";
            EXPECT_EQ(asked, 0);
            EXPECT_TRUE(opened.empty());
        }
    }
}

using quarn::test::HeldCheck;

// The first page of a run waits for the full check (a route and a name that
// resolves) rather than going by the route alone, without holding the frames
// up; a check that never answers counts as no connection once its time is up.
TEST(ShellServices, TheFirstPageWaitsForTheFullConnectivityCheck)
{
    const struct {
        const char* name;
        // False leaves the check held for the whole life of the services, so only the time limit
        // can decide.
        bool answers;
        bool connected;
        const char* opened; // empty: the alert shows
    } cases[] = {
        { "a name resolves", true, true, "https://social.example/velmora" },
        { "a route but no name resolves", true, false, "" },
        { "the check never answers", false, false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shared with the lambda below, which holds its own copy of the pointer, so a check that
        // is still running keeps its object alive after the services are gone.
        auto check = std::make_shared<HeldCheck>();
        std::vector<std::string> opened;
        std::vector<std::string> alerts;
        CShellServices::Setup setup;
        setup.app_name = "Velmora";
        setup.texts = [](const char* alias) { return std::string("<") + alias + ">"; };
        setup.quick_connectivity = [] { return true; }; // a default route
        setup.connectivity = [check] { return check->Run(); };
        // Short enough to keep the unanswered case quick, and far below the 20 seconds that
        // UpdateUntil allows.
        setup.connectivity_wait = 300ms;
        setup.alert = [&](const std::string& title, const std::string& message) {
            alerts.push_back(title + ": " + message);
        };
        setup.opener = [&](const std::string& address) {
            opened.push_back(address);
            return true;
        };
        {
            // In the unanswered case this object is destroyed before anything releases the check.
            // A destructor that waited for the check to finish would hang here.
            CShellServices services(setup);
            // Answers at once, with the check still held: no frame waits for it.
            services.OpenUrlInWebView("https://social.example/velmora", 0, 0, 0, 0, true);
            services.Update();
            EXPECT_TRUE(opened.empty()) << "went by the route alone";
            EXPECT_TRUE(alerts.empty());
            if (c.answers)
                check->Release(c.connected);
            ASSERT_TRUE(UpdateUntil(services, [&] { return !opened.empty() || !alerts.empty(); }));
            // One more frame after the outcome, so that a page opened twice, or an alert following
            // the page, would be caught.
            services.Update();
            if (*c.opened) {
                EXPECT_EQ(opened, std::vector<std::string> { c.opened });
                EXPECT_TRUE(alerts.empty());
            } else {
                EXPECT_TRUE(opened.empty());
                EXPECT_EQ(alerts, std::vector<std::string> { "Velmora: <No Internet Connection>" });
            }
        }
        check->Release(false); // a check still held ends after its owner
    }
}

TEST(ShellServices, SettingsVersionAndPreferenceSectionsReachTheOsServices)
{
    quarn::test::TempDir folder;
    CShellServices::Setup setup;
    setup.folder = folder.path();
    setup.postfix = "_hd";
    setup.app_version = "1.3.0";
    {
        CShellServices services(setup);
        quarn::os_impl::IShellServices& installed = quarn::os_impl::ShellServices();
        EXPECT_EQ(installed.GetGamePostfix(), "_hd");
        EXPECT_EQ(installed.GetAppVersion(), "1.3.0");
        EXPECT_FALSE(installed.IsPreferencesSectionExist("scores"));
        installed.WritePreferencesSection("scores", "12");
    }
    EXPECT_EQ(folder.read("preferences/scores.section"), "12");
    // A second object from the same setup stands for the next run. It can know the section only
    // from the file, as the first object is gone.
    CShellServices again(setup);
    std::string bytes;
    EXPECT_TRUE(again.IsPreferencesSectionExist("scores"));
    EXPECT_TRUE(again.ReadPreferencesSection("scores", bytes));
    EXPECT_EQ(bytes, "12");
}

// The other-games page's exit link comes back as an address that opens the game.
TEST(ShellServices, TheOtherGamesExitLinkIsAnOpeningAddress)
{
    quarn::test::TempDir folder;
    CShellServices::Setup setup;
    setup.folder = folder.path();
    setup.other_games.enabled = true;
    // One object serves the whole table, so each row starts from the revision the row before it
    // left.
    CShellServices services(setup);
    const struct {
        const char* address;
        bool taken;
        // The revision after the address. The first row sets 4, and the second, which names none,
        // keeps it. The last two carry rev=6 but are not taken, so 4 must remain; "exits" shows
        // that a path merely beginning with "exit" is refused.
        int revision;
    } cases[] = {
        { "velmora://other-games/exit?rev=4", true, 4 },
        { "velmora://other-games/exit", true, 4 },
        { "velmora://other-games/exits?rev=6", false, 4 },
        { "velmora://open?rev=6", false, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(services.TakeAddress(c.address), c.taken);
        EXPECT_EQ(services.OtherGames().GetRevision(), c.revision);
    }
}

} // namespace
