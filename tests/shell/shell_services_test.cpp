#include "shell_services.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

using quarn::desktop::CShellServices;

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
        setup.mail_opener = [&](const std::string& address) {
            opened.push_back("mail " + address);
            return true;
        };
        CShellServices services(setup);
        services.OpenUrlInWebView(c.address, 0, 0, 0, 0, true);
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
        EXPECT_EQ(&installed, &services);
        EXPECT_TRUE(installed.IsGameCenterAvailable());
        installed.ReportScore(1200, "adventure");
        installed.SubmitAchievement("first_building");
        EXPECT_EQ(installed.GetFacebookState(), 1) << "logged out";
        EXPECT_TRUE(installed.IsInternetConnected());
        EXPECT_FALSE(installed.ShowNoInternetConnectionAllert());
    }
    quarn::os_impl::IShellServices& after = quarn::os_impl::ShellServices();
    EXPECT_FALSE(after.IsGameCenterAvailable()) << "a device without the services once the shell's are gone";
    const std::string record = folder.read("game_centre.txt");
    EXPECT_NE(record.find("score adventure=1200"), std::string::npos) << record;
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
        EXPECT_EQ(log,
            keyed ? std::vector<std::string> { "Analytics: Showrater level=Adventure-3" }
                  : std::vector<std::string> {});
    }
}

} // namespace
