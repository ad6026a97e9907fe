// The game's more-games and cross-promotion services on the real engine, against
// a service the test starts on 127.0.0.1: what the menu reads (the badge, the
// banner's textures) and the events it answers (602, 600).
#include "app_engine.h"
#include "online_rig.h"
#include "quarn/core/ustring.h"
#include "quarn/os/os_run.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/os.h"
#include "quarn/systems/observer.h"
#include "quarn/systems/observers.h"
#include "route_server.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "velmora/widgets/cross_promo.h"
#include "velmora/widgets/more_games.h"
#include "velmora/widgets/shell_settings.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace {

using web_test::Answer;
using web_test::Reply;

using online_rig::Png;

std::vector<std::vector<std::string>>& g_started = online_rig::Started();

// Counts the events a menu would take.
class EventCount : public quarn::IObserver {
public:
    explicit EventCount(int id)
        : _id(id)
    {
        quarn::engine::observers->Attach(this, id);
    }
    ~EventCount() override { quarn::engine::observers->Detach(this, _id); }
    void OnEvent(int, const quarn::core::param&, const quarn::core::param&) override { ++count; }
    int count = 0;

private:
    int _id;
};

class OnlinePages : public quarn::test::AppEngine {
protected:
    void SetUp() override
    {
        AppEngine::SetUp();
        _services.emplace();
    }
    void TearDown() override
    {
        _services.reset();
        AppEngine::TearDown();
    }

    std::optional<online_rig::OnlineServices> _services;
};

TEST_F(OnlinePages, TheShippedSettingsFetchNothingAndShowNothing)
{
    CShellSettings::Forget(); // the settings file of the built pak
    EXPECT_TRUE(MoreGames::IsDisabled());
    EXPECT_TRUE(CrossPromo::IsDisabled());
    MoreGames::Refresh();
    CrossPromo::Refresh();
    EXPECT_EQ(MoreGames::GetActionStatus(), 0);
    EXPECT_FALSE(MoreGames::Show());
    EXPECT_FALSE(CrossPromo::IsReady());
    EXPECT_FALSE(CrossPromo::GetBannerImage());
    EXPECT_EQ(Problems(), _engine_problems);
    for (const char* secret :
        { "AppId", "api_key", "VeskAddress", "URL", "UrlForMainJs", "UrlForOtherGames" }) {
        SCOPED_TRACE(secret);
        for (const char* section : { "RateItSupport", "AnalyticsSupport", "MotivatedSubscriptionSupport",
                 "FacebookSupport", "CrossPromoSupport", "OtherGamesSupport" })
            EXPECT_EQ(CShellSettings::Get().GetString(section, secret), "") << section;
    }
}

TEST_F(OnlinePages, ABannerFromTheServiceBecomesTexturesAndTellsTheMenu)
{
    struct Case {
        const char* name;
        Answer banner;
        bool ready;
        bool textures;
    } const cases[] = {
        { "two pictures", Reply(200, Png(64, 16), "image/png"), true, true },
        { "a banner that fails to decode", Reply(200, "\x89PNG\r\n\x1a\nbroken", "image/png"), false, false },
        { "a banner not found", Reply(404, ""), false, false },
        // A few hundred KB that would unpack to 256 MB: refused from its header,
        // away from the frames.
        { "a banner of 8192x8192 pixels", Reply(200, online_rig::BlankPng(8192, 8192), "image/png"), false,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web_test::RouteServer pictures(
            { { "/banner.png", c.banner }, { "/ribbon.png", Reply(200, Png(16, 16), "image/png") } });
        web_test::RouteServer service({ { "/xpromo.json",
            Reply(200,
                "{\"revision\":2,\"link\":\"https://store.example/next\",\"image\":\""
                    + pictures.Url("/banner.png") + "\",\"ACTION\":\"" + pictures.Url("/ribbon.png")
                    + "\"}") } });
        CrossPromo::Destroy();
        std::filesystem::remove_all(SaveFolder() + "xpromos"); // a first run each
        CShellSettings::Use("<VeskSettings><CrossPromoSupport Enabled=\"1\" URL=\""
            + service.Url("/xpromo.json") + "\"/></VeskSettings>");
        EventCount updated(600);
        ASSERT_TRUE(CrossPromo::IsEnabled());
        CrossPromo::Refresh();
        // The frames go on while the fetch runs; none waits for it. The bound
        // leaves room for a loaded machine's scheduling, not for a fetch.
        web_test::PollUntil(
            [&] {
                const auto start = std::chrono::steady_clock::now();
                CrossPromo::Update();
                EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
                return updated.count != 0;
            },
            // A banner that comes is waited for as long as a loaded run needs;
            // one that never comes, a while.
            c.ready ? std::chrono::seconds(60) : std::chrono::seconds(3));
        EXPECT_EQ(CrossPromo::IsReady(), c.ready);
        EXPECT_EQ(updated.count, c.ready ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(CrossPromo::GetBannerImage()), c.textures);
        g_started.clear();
        CrossPromo::Conversion();
        EXPECT_EQ(g_started.size(), c.ready ? 1u : 0u) << "the banner opens only content it has";
        if (c.textures) {
            EXPECT_EQ(CrossPromo::GetBannerImage()->GetImgWidth(), 64);
            EXPECT_EQ(CrossPromo::GetRibbonImage()->GetImgHeight(), 16);
        }
    }
}

// The store page and the banner's page count (the revision seen and the visit
// rewarded, the conversion) only when a program took them; the desktop's opener
// is stood in for by a script on PATH that ends as xdg-open does. A page none
// took is said on screen.
TEST_F(OnlinePages, APageCountsOnlyWhenABrowserTookIt)
{
    struct Case {
        const char* name;
        const char* opener; // the script's body; null: none installed
        bool counted;
    } const cases[] = {
        { "a browser took them", "exit 0", true },
        { "no program takes pages", "exit 3", false },
        { "no opener installed", nullptr, false },
    };
    web_test::RouteServer pictures({ { "/banner.png", Reply(200, Png(64, 16), "image/png") },
        { "/ribbon.png", Reply(200, Png(16, 16), "image/png") } });
    web_test::RouteServer service({ { "/info.json", Reply(200, R"({"revision":3,"action":"NEW"})") },
        { "/xpromo.json",
            Reply(200,
                "{\"revision\":2,\"link\":\"https://store.example/next\",\"image\":\""
                    + pictures.Url("/banner.png") + "\",\"ACTION\":\"" + pictures.Url("/ribbon.png")
                    + "\"}") } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoreGames::Destroy();
        CrossPromo::Destroy();
        std::filesystem::remove_all(SaveFolder() + "more-games");
        std::filesystem::remove_all(SaveFolder() + "xpromos");
        CShellSettings::Use("<VeskSettings><MoreGamesSupport Enabled=\"1\"><InfoURL AbsolutePath=\""
            + service.Url("/info.json")
            + "\"><Query/></InfoURL><URL AbsolutePath=\"https://store.example/games\"><Query/></URL>"
              "<GameTypes Full=\"full\"/></MoreGamesSupport><CrossPromoSupport Enabled=\"1\" URL=\""
            + service.Url("/xpromo.json") + "\"/></VeskSettings>");
        EventCount badge(602);
        EventCount banner(600);
        MoreGames::Refresh();
        CrossPromo::Refresh();
        ASSERT_TRUE(web_test::PollUntil([&] {
            MoreGames::Update();
            CrossPromo::Update();
            return badge.count != 0 && banner.count != 0;
        }));
        ASSERT_EQ(MoreGames::GetActionStatus(), 1);

        quarn::test::TempDir bin;
        if (c.opener) {
            bin.write("xdg-open", std::string("#!/bin/sh\n") + c.opener + "\n");
            ASSERT_EQ(::chmod(bin.file("xdg-open").c_str(), 0755), 0);
        }
        quarn::test::ScopedEnv path("PATH", bin.path().c_str());
        quarn::os_impl::SetProgramLauncher(nullptr); // the real opener, as the game has it
        _services->Analytics().clear();
        online_rig::Presented().clear();
        EXPECT_FALSE(MoreGames::Show());
        CrossPromo::Conversion();
        const auto decided = [] {
            return quarn::os::run->GetUrlState(quarn::core::ustring("https://store.example/next"))
                != quarn::IOsRun::url_opening
                && quarn::os::run->GetUrlState(
                       quarn::core::ustring("https://store.example/games?locale=en&type=full"))
                != quarn::IOsRun::url_opening;
        };
        ASSERT_TRUE(web_test::PollUntil([&] {
            MoreGames::Update();
            CrossPromo::Update();
            return decided();
        }));
        MoreGames::Update();
        CrossPromo::Update();
        EXPECT_EQ(MoreGames::GetActionStatus(), c.counted ? 0 : 1) << "the revision seen";
        const std::vector<std::string>& events = _services->Analytics();
        const auto logged
            = [&](const char* name) { return std::find(events.begin(), events.end(), name) != events.end(); };
        EXPECT_EQ(logged("Enter MoreGames"), c.counted);
        EXPECT_EQ(logged("CrossPromoComplete"), c.counted);
        EXPECT_EQ(online_rig::Presented().size(), c.counted ? 0u : 2u) << "each page not taken is said";
    }
}

TEST_F(OnlinePages, ANewMoreGamesDescriptionBadgesTheButtonUntilShown)
{
    web_test::RouteServer service({ { "/info.json", Reply(200, R"({"revision":3,"action":"NEW"})") } });
    CShellSettings::Use("<VeskSettings><MoreGamesSupport Enabled=\"1\"><InfoURL AbsolutePath=\""
        + service.Url("/info.json")
        + "\"><Query><Arg name=\"game\" value=\"velmora\"/></Query></InfoURL><URL "
          "AbsolutePath=\"https://store.example/games\"><Query/></URL><GameTypes Full=\"full\"/>"
          "</MoreGamesSupport></VeskSettings>");
    EventCount updated(602);
    ASSERT_FALSE(MoreGames::IsDisabled());
    EXPECT_EQ(MoreGames::GetActionStatus(), 0);
    MoreGames::Refresh();
    EXPECT_TRUE(web_test::PollUntil([&] {
        MoreGames::Update();
        return updated.count != 0;
    }));
    EXPECT_EQ(MoreGames::GetActionStatus(), 1);
    ASSERT_FALSE(service.Requests().empty());
    EXPECT_NE(service.Requests()[0].find("/info.json?game=velmora&rev=0"), std::string::npos);
    // The store page goes to the browser; the badge is seen.
    EXPECT_FALSE(MoreGames::Show());
    EXPECT_EQ(MoreGames::GetActionStatus(), 0);
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0].back(), "https://store.example/games?locale=en&type=full");
}

} // namespace
