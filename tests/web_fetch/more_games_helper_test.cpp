#include "route_server.h"
#include "temp_dir.h"
#include "web_fetch/more_games_helper.h"

#include <gtest/gtest.h>

namespace {

using net::MoreGamesHelper;
using web_test::Answer;
using web_test::Reply;

class MoreGamesHelperTest : public ::testing::Test {
protected:
    net::MoreGamesSettings Settings(const web_test::RouteServer& server) const
    {
        net::MoreGamesSettings settings;
        settings.enabled = true;
        settings.has_info_url = settings.has_store_url = settings.has_full_type = true;
        settings.info_path = server.Url("/info.json");
        settings.info_query = { { "game", "velmora" } };
        settings.store_path = "https://store.example/games";
        settings.full_type = "full";
        return settings;
    }
    std::unique_ptr<MoreGamesHelper> Make(
        const net::MoreGamesSettings& settings, long timeout_ms = web_test::k_long_timeout_ms)
    {
        return std::make_unique<MoreGamesHelper>(settings, _cache.path(),
            net::DownloadLimits { web_test::k_long_timeout_ms, timeout_ms, 4096 },
            [this](const std::string& line) { _log.push_back(line); });
    }

    quarn::test::TempDir _cache;
    std::vector<std::string> _log;
};

TEST_F(MoreGamesHelperTest, EachAnswerKeepsOrReplacesTheCachedDescription)
{
    struct Case {
        const char* name;
        Answer answer;
        bool updated;
        int revision;
        int status;
    } const cases[] = {
        { "a newer update", Reply(200, R"({"revision":7,"action":"UPDATE"})"), true, 7, 2 },
        { "the same revision", Reply(200, R"({"revision":4,"action":"NEW"})"), false, 4, 1 },
        { "an older revision", Reply(200, R"({"revision":2,"action":"FREE"})"), false, 4, 1 },
        { "not found", Reply(404, "gone"), false, 4, 1 },
        { "server error", Reply(500, "oops"), false, 4, 1 },
        { "stall past the time-out", { Answer::stall, "" }, false, 4, 1 },
        { "reset", { Answer::reset, "" }, false, 4, 1 },
        { "garbage", Reply(200, "<html>"), false, 4, 1 },
        { "oversized", Reply(200, std::string(8000, '{')), false, 4, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _cache.write("more-games/info.json", R"({"revision":4,"action":"NEW"})");
        _cache.write("more-games/revision_displayed", "3");
        web_test::RouteServer server({ { "/info.json", c.answer } });
        auto helper = Make(Settings(server), web_test::TimeoutFor(c.answer));
        ASSERT_EQ(helper->Revision(), 4);
        ASSERT_TRUE(helper->Refresh());
        bool updated = false;
        ASSERT_TRUE(web_test::PollUntil([&] {
            updated = helper->Update() || updated;
            return !helper->IsBusy();
        }));
        EXPECT_EQ(updated, c.updated);
        EXPECT_EQ(helper->Revision(), c.revision);
        EXPECT_EQ(helper->GetActionStatus(), c.status);
        // What the next run finds in the cache.
        EXPECT_EQ(Make(Settings(server))->Revision(), c.revision);
        ASSERT_FALSE(server.Requests().empty());
        EXPECT_NE(server.Requests()[0].find("/info.json?game=velmora&rev=4 "), std::string::npos)
            << server.Requests()[0];
    }
}

TEST_F(MoreGamesHelperTest, ThePageShownClearsTheBadgeAcrossRuns)
{
    _cache.write("more-games/info.json", R"({"revision":7,"action":"UPDATE"})");
    _cache.write("more-games/revision_displayed", "5");
    web_test::RouteServer server({});
    auto helper = Make(Settings(server));
    EXPECT_EQ(helper->GetActionStatus(), 2);
    EXPECT_EQ(helper->GetStoreUrlString("en"), "https://store.example/games?locale=en&type=full");
    helper->MarkDisplayed();
    EXPECT_EQ(helper->GetActionStatus(), 0);
    EXPECT_EQ(Make(Settings(server))->DisplayedRevision(), 7);
}

TEST_F(MoreGamesHelperTest, MissingOrEmptySettingsShowNothing)
{
    web_test::RouteServer server({ { "/info.json", Reply(200, R"({"revision":7,"action":"NEW"})") } });
    struct Case {
        const char* name;
        void (*spoil)(net::MoreGamesSettings&);
        bool logged;
    } const cases[] = {
        { "disabled", [](net::MoreGamesSettings& s) { s.enabled = false; }, false },
        { "no game types", [](net::MoreGamesSettings& s) { s.has_full_type = false; }, true },
        { "no info address", [](net::MoreGamesSettings& s) { s.has_info_url = false; }, true },
        { "empty info address", [](net::MoreGamesSettings& s) { s.info_path.clear(); }, true },
        { "a file as store", [](net::MoreGamesSettings& s) { s.store_path = "file:///etc"; }, true },
        { "a plain http store", [](net::MoreGamesSettings& s) { s.store_path = "http://store.example/"; },
            true },
        { "a plain http service", [](net::MoreGamesSettings& s) { s.info_path = "http://vesk.example/info"; },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _log.clear();
        net::MoreGamesSettings settings = Settings(server);
        c.spoil(settings);
        auto helper = Make(settings);
        EXPECT_FALSE(helper->IsEnabled());
        EXPECT_FALSE(helper->Refresh());
        EXPECT_EQ(helper->GetActionStatus(), 0);
        EXPECT_EQ(!_log.empty() && _log[0] == "MoreGames -- invalid settings (the addresses must be https)",
            c.logged);
    }
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
