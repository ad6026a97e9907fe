// The other-games page through the bridge's calls, against a revision service on
// 127.0.0.1 and a clock the test moves.
#include "other_games.h"
#include "route_server.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

using quarn::desktop::COtherGames;
using quarn::desktop::CUserDefaults;
using namespace std::chrono_literals;

// The shipped page, as the content would hold it.
bool ShippedPage(const std::string& name, std::string& bytes)
{
    // The revision mark occurs twice, in the link and in the text, and both must be filled in when
    // the page is opened.
    if (name == "other_games/update.html")
        bytes = "<a href=\"velmora://other-games/exit?rev=%REVISION%\">news %REVISION%</a>";
    else if (name == "other_games/no_update.html")
        bytes = "no news";
    else if (name == "other_games/main.js")
        bytes = "// shipped";
    else
        return false;
    return true;
}

class OtherGames : public ::testing::Test {
protected:
    std::unique_ptr<COtherGames> Make(const std::string& service)
    {
        COtherGames::Settings settings;
        settings.enabled = true;
        settings.game_code = "VLM";
        settings.url_for_main_js = service + "/main.js";
        settings.url_for_other_games = service;
        // Both intervals are in minutes. The tests move the clock by a few hours at most, past the
        // 60 for the revision but short of the 1440 for main.js.
        settings.interval_for_main_js = 1440;
        settings.interval_for_other_games = 60;
        return std::make_unique<COtherGames>(
            settings, _defaults, _folder.path(), "en", &ShippedPage,
            [this](const std::string& address) {
                // The address is recorded even when the browser then refuses it, so a test can
                // compare it with the log.
                _opened.push_back(address);
                return _browser;
            },
            [this](const std::string& line) { _log.push_back(line); }, [this] { return _now; });
    }

    // Polls the service's answer in, as the frames would.
    void AwaitAnswer(COtherGames& games, web_test::RouteServer& server, std::size_t requests)
    {
        // Waits until the server has the request before counting log lines, so lines written while
        // asking are not taken for the answer. Update then runs until a new line shows that the
        // answer was handled. A failed ASSERT here leaves this helper but not the test that called
        // it.
        ASSERT_TRUE(web_test::PollUntil([&] { return server.Requests().size() >= requests; }));
        const std::size_t lines = _log.size();
        ASSERT_TRUE(web_test::PollUntil([&] {
            games.Update();
            return _log.size() > lines;
        }));
    }

    quarn::test::TempDir _folder;
    // Initialised from _folder, which must therefore be declared first. Instances made within one
    // test share these defaults, as successive runs of the game would.
    CUserDefaults _defaults { _folder.file("user_defaults.txt") };
    // A fixed time in whole seconds, so stored dates can be compared as plain integers.
    COtherGames::Clock::time_point _now = COtherGames::Clock::from_time_t(1700000000);
    std::vector<std::string> _opened;
    std::vector<std::string> _log;
    bool _browser = true;
};

TEST_F(OtherGames, TheFirstStartCopiesThePageStampsTheDatesAndAsksNothing)
{
    web_test::RouteServer server({ { "/revision", web_test::Reply(200, "5", "text/plain") } });
    // Construction alone copies the page and stamps the dates; the checks before
    // StartFunctionality depend on that.
    auto games = Make(server.Url("/revision"));
    EXPECT_EQ(_folder.read("other_games/no_update.html"), "no news");
    EXPECT_EQ(_folder.read("other_games/main.js"), "// shipped");
    EXPECT_EQ(_defaults.GetString("OtherGamesCopy"), "Copy");
    EXPECT_EQ(_defaults.GetInt("MainJsDate"), 1700000000);
    EXPECT_EQ(_defaults.GetInt("OtherGamesDate"), 1700000000);
    // The fallback of -1 tells a stored 0 from a missing value.
    EXPECT_EQ(_defaults.GetInt("OtherGamesRevision", -1), 0);
    EXPECT_FALSE(games->IsButtonShown());
    games->StartFunctionality();
    EXPECT_TRUE(games->IsButtonShown());
    games->FinishFunctionality();
    EXPECT_FALSE(games->IsButtonShown());
    // Gives a request sent by mistake time to reach the server before the list is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(server.Requests().empty()) << "nothing before one full interval";

    // A copy once made is not made again, even when the shipped page changes.
    _folder.write("other_games/main.js", "// kept");
    Make(server.Url("/revision"));
    EXPECT_EQ(_folder.read("other_games/main.js"), "// kept");
}

TEST_F(OtherGames, TheRevisionIsAskedAtItsIntervalAndTheNewsShowsUntilThePageOpens)
{
    // The line break after the number must not stop it from being read as 5.
    web_test::RouteServer server({ { "/revision", web_test::Reply(200, "5\n", "text/plain") } });
    // Stored before Make, so the instance starts from revision 3 with both intervals beginning at
    // the current time.
    _defaults.SetInt("OtherGamesRevision", 3);
    _defaults.SetInt("OtherGamesDate", 1700000000);
    _defaults.SetInt("MainJsDate", 1700000000);
    auto games = Make(server.Url("/revision"));
    EXPECT_EQ(games->ButtonImage(false), "more_games_btn_over.png");

    // 30 minutes is short of the 60-minute interval, so this start asks nothing; the next 31 bring
    // it to 61 and one request goes out.
    _now += 30min;
    games->StartFunctionality();
    games->FinishFunctionality();
    _now += 31min;
    games->StartFunctionality();
    games->FinishFunctionality();
    games->StartFunctionality(); // a second start before the answer asks nothing more
    AwaitAnswer(*games, server, 1);
    EXPECT_EQ(server.Requests(), std::vector<std::string> { "GET /revision?rev=3 HTTP/1.1" });
    // The stored date is the time of the request, 61 minutes after the first stamp, so the next
    // interval counts from there.
    EXPECT_EQ(_defaults.GetInt("OtherGamesDate"), 1700000000 + 61 * 60);
    // The service said 5 while the stored revision is still 3; that difference selects the images
    // with the exclamation mark.
    EXPECT_EQ(games->RequestedRevision(), 5);
    EXPECT_EQ(games->ButtonImage(false), "more_games_btn_over_!.png");
    EXPECT_EQ(games->ButtonImage(true), "more_games_btn_down_!.png");

    games->ShowOtherGames();
    // The query carries the game code, the language and the new revision. The page without news,
    // opened further down, gets no revision.
    const std::string page = "file://" + _folder.path() + "other_games/update.html?VLM-en-5";
    EXPECT_EQ(_opened, std::vector<std::string> { page });
    EXPECT_EQ(
        _folder.read("other_games/update.html"), "<a href=\"velmora://other-games/exit?rev=5\">news 5</a>");
    EXPECT_EQ(_defaults.GetInt("OtherGamesRevision"), 5) << "an opened page is seen";
    EXPECT_EQ(games->ButtonImage(false), "more_games_btn_over.png");

    // Opening the page stored 5, which now equals the requested revision, so the second opening
    // falls back to the page without news.
    games->ShowOtherGames();
    EXPECT_EQ(_opened.back(), "file://" + _folder.path() + "other_games/no_update.html?VLM-en");
}

TEST_F(OtherGames, APageNoBrowserTookIsNotSeen)
{
    _defaults.SetInt("OtherGamesRevision", 3);
    _defaults.SetInt("OtherGamesDate", 1700000000);
    auto games = Make("https://games.example/revision");
    // Lowering the stored revision makes it differ from the requested 3, which produces news
    // without asking a server.
    games->UpdateRevisionFromUrl("velmora://other-games/exit?rev=2"); // stored, news for 3 against 2
    _browser = false;
    games->ShowOtherGames();
    // Had the page been taken, 3 would have been stored; keeping 2 leaves the news to be shown
    // again.
    EXPECT_EQ(_defaults.GetInt("OtherGamesRevision"), 2);
    EXPECT_EQ(_log.back(), "Other games - no browser took the page " + _opened.back());
}

TEST_F(OtherGames, TheExitLinkStoresTheRevisionItCarries)
{
    auto games = Make("https://games.example/revision");
    // The rows share one instance and run in order: those that carry no usable revision must keep
    // the 7 stored by the second row.
    const struct {
        const char* address;
        int stored;
    } cases[] = {
        { "command://exit?rev=5", 5 },
        { "command://exit?x=1&rev=7", 7 },
        { "command://exit?x=1", 7 }, // no "rev": nothing changes
        { "command://exit", 7 },
        { "command://exit?rev", 7 }, // a last key without a value is ignored
        { "velmora://other-games/exit?rev=9", 9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        games->UpdateRevisionFromUrl(c.address);
        EXPECT_EQ(games->GetRevision(), c.stored);
    }
}

TEST_F(OtherGames, AFailedOrRefusedRequestStoresNoDate)
{
    web_test::RouteServer server({ { "/revision", web_test::Reply(500, "down", "text/plain") } });
    for (const bool https_only : { false, true }) {
        SCOPED_TRACE(https_only ? "plain http elsewhere" : "a failing service");
        _defaults.SetInt("OtherGamesDate", 1700000000);
        _defaults.SetInt("MainJsDate", 1700000000);
        const std::string service = https_only ? "http://games.example/revision" : server.Url("/revision");
        auto games = Make(service);
        // The clock keeps moving across the passes while the dates are reset, so the request is 2
        // hours overdue-dated in the first pass and 4 in the second, both beyond the 60 minutes.
        _now += 2h;
        _log.clear();
        games->StartFunctionality();
        if (https_only) {
            // The refusal is logged within StartFunctionality itself, so there is no answer to
            // poll for. The address ends in rev=0 because no other revision was stored.
            EXPECT_EQ(_log,
                std::vector<std::string> {
                    "Other games - refused to ask " + service + "?rev=0: only https addresses are asked" });
        } else {
            AwaitAnswer(*games, server, 1);
            EXPECT_EQ(_log.back().rfind("Other games - Need to update - NSURLConnection error: ", 0), 0u);
        }
        EXPECT_EQ(_defaults.GetInt("OtherGamesDate"), 1700000000) << "the next start asks again";
    }
}

TEST_F(OtherGames, DisabledItDoesNothing)
{
    // Default settings leave the feature disabled. Even construction must then store nothing, as
    // the missing "OtherGamesCopy" shows.
    COtherGames games(
        {}, _defaults, _folder.path(), "en", &ShippedPage,
        [this](const std::string& address) {
            _opened.push_back(address);
            return true;
        },
        nullptr);
    games.StartFunctionality();
    games.ShowOtherGames();
    games.UpdateRevisionFromUrl("command://exit?rev=4");
    EXPECT_FALSE(games.IsButtonShown());
    EXPECT_TRUE(_opened.empty());
    EXPECT_FALSE(_defaults.Has("OtherGamesCopy"));
    EXPECT_FALSE(_defaults.Has("OtherGamesRevision"));
}

} // namespace
