/*
 * Checks DownloadHelper against local servers that reply, stall, reset or hang up. StartDownload
 * either refuses at once with false, or returns true and lets the download go on by itself while
 * the test polls until the state leaves downloading. Only then are Data, Error and whatever the
 * body check wrote looked at. The limits passed in are two times in milliseconds and a cap on the
 * body in bytes.
 */
#include "route_server.h"
#include "web_fetch/download_helper.h"

#include <gtest/gtest.h>

namespace {

using net::DownloadHelper;
using web_test::Answer;
using web_test::Reply;

// The expected text is compared whole with the body of a finished download, but only searched for
// within the error of a failed one.
struct DownloadCase {
    const char* name;
    Answer answer;
    DownloadHelper::State state;
    // What the body or the error holds.
    const char* expected;
};

TEST(DownloadHelper, EachAnswerEndsFinishedOrFailedWithinItsBounds)
{
    // Both long bodies exceed the 4096-byte cap, 5000 and 9000 bytes. The second comes without a
    // Content-Length, so its size shows only as the bytes arrive and the cap has to hold during
    // the transfer. Reset and hang-up expect "", which leaves the wording of their errors open.
    const DownloadCase cases[] = {
        { "success", Reply(200, "{\"revision\":1}"), DownloadHelper::finished, "{\"revision\":1}" },
        { "not found", Reply(404, "gone"), DownloadHelper::failed, "HTTP status 404" },
        { "server error", Reply(500, "oops"), DownloadHelper::failed, "HTTP status 500" },
        { "stall past the time-out", { Answer::stall, "" }, DownloadHelper::failed, "Timeout" },
        { "reset", { Answer::reset, "" }, DownloadHelper::failed, "" },
        { "hang-up without a word", { Answer::hang_up, "" }, DownloadHelper::failed, "" },
        { "longer than the cap", Reply(200, std::string(5000, 'x')), DownloadHelper::failed,
            "more than 4096 bytes" },
        { "no length, longer than the cap",
            { Answer::reply, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(9000, 'y') },
            DownloadHelper::failed, "more than 4096 bytes" },
    };
    for (const DownloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        web_test::RouteServer server({ { "/info.json", c.answer } });
        DownloadHelper loader;
        ASSERT_TRUE(loader.StartDownload(
            server.Url("/info.json"), { web_test::k_long_timeout_ms, web_test::TimeoutFor(c.answer), 4096 }));
        // Only a stalled answer is sure to be running still: a quick one may have ended already.
        if (c.answer.kind == Answer::stall) {
            // This same address was accepted a moment ago, so the refusal comes from the download
            // still running.
            EXPECT_FALSE(loader.StartDownload(server.Url("/info.json"), {}))
                << "a second start while running";
        }
        ASSERT_TRUE(web_test::PollUntil([&] { return loader.Poll() != DownloadHelper::downloading; }));
        EXPECT_EQ(loader.Poll(), c.state);
        if (c.state == DownloadHelper::finished) {
            EXPECT_EQ(loader.Data(), c.expected);
        } else {
            // A failed download gives out no body, not even the part that came before the cap or
            // the break.
            EXPECT_TRUE(loader.Data().empty());
            EXPECT_FALSE(loader.Error().empty());
            // Searching for "" succeeds at position 0 in any string, so for the rows without a
            // wording the check above, that the error is not empty, is the one that counts.
            EXPECT_NE(loader.Error().find(c.expected), std::string::npos) << loader.Error();
        }
    }
}

TEST(DownloadHelper, OnlySecureAddressesAreFetched)
{
    const char* refused[] = { "", "file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "http://",
        "http:///path", "http://127.0.0.1/a b", "-o/tmp/x", "command://exit", "http://example.org/info.json",
        "http://127.0.0.1@example.org/info.json" };
    for (const char* address : refused) {
        SCOPED_TRACE(address);
        DownloadHelper loader;
        EXPECT_FALSE(loader.StartDownload(address, {}));
        // The state stays idle and does not become failed: a refused address never starts a
        // download, so the return value is the only sign of it.
        EXPECT_EQ(loader.Poll(), DownloadHelper::idle);
    }
}

TEST(DownloadHelper, ANothingListeningPortFailsAtOnce)
{
    DownloadHelper loader;
    // Port 1 on loopback: refused by the kernel.
    ASSERT_TRUE(loader.StartDownload("http://127.0.0.1:1/info.json", { 1000, 2000, 4096 }));
    // The address itself is acceptable, so the start succeeds and the refused connection is
    // reported later, through the state.
    ASSERT_TRUE(web_test::PollUntil([&] { return loader.Poll() != DownloadHelper::downloading; }));
    EXPECT_EQ(loader.Poll(), DownloadHelper::failed);
}

// The owner goes while the service stalls: cancelling and joining take a poll,
// not the time-out.
TEST(DownloadHelper, OwnerDestructionAndCancelReturnAtOnce)
{
    web_test::RouteServer server({ { "/slow", { Answer::stall, "" } } });
    for (const bool destroy : { true, false }) {
        SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
        auto loader = std::make_unique<DownloadHelper>();
        // Both times are 60 seconds, so an end within the 10 seconds checked below cannot be the
        // time-out.
        ASSERT_TRUE(loader->StartDownload(server.Url("/slow"), { 60000, 60000, 4096 }));
        // Gives the download time to reach the stalled server; the poll that follows confirms that
        // there is still something to interrupt.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(loader->Poll(), DownloadHelper::downloading);
        const auto start = std::chrono::steady_clock::now();
        if (destroy)
            loader.reset();
        else
            EXPECT_TRUE(loader->CancelDownload());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        // After the reset the pointer is null, so only the cancelled loader can be polled. A
        // cancel leads back to idle, not to failed.
        if (!destroy) {
            EXPECT_EQ(loader->Poll(), DownloadHelper::idle);
        }
    }
}

// A redirect is followed only to a secure address: an HTTPS service that sends
// the client to plain HTTP elsewhere is refused, not downgraded.
TEST(DownloadHelper, RedirectsAreFollowedOnlyToSecureAddresses)
{
    // A whole raw response: the zero length and the closed connection tell the client that no body
    // follows the Location.
    const auto redirect = [](const std::string& to) {
        return Answer { Answer::reply,
            "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" };
    };
    // Built before the server of redirects, whose /here route needs this address. The /loop route
    // names itself by a relative path, so it leads back to the same server until the limit of 3
    // redirects ends it.
    web_test::RouteServer server({ { "/info.json", Reply(200, "{\"revision\":1}") } });
    web_test::RouteServer hops({ { "/here", redirect(server.Url("/info.json")) },
        { "/elsewhere", redirect("http://example.org/info.json") },
        { "/file", redirect("file:///etc/passwd") }, { "/loop", redirect("/loop") } });
    const struct {
        const char* path;
        DownloadHelper::State state;
        const char* expected;
    } cases[] = {
        { "/here", DownloadHelper::finished, "{\"revision\":1}" },
        { "/elsewhere", DownloadHelper::failed, "refused a redirect to http://example.org/info.json" },
        { "/file", DownloadHelper::failed, "refused a redirect to file:///etc/passwd" },
        { "/loop", DownloadHelper::failed, "more than 3 redirects" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DownloadHelper loader;
        ASSERT_TRUE(loader.StartDownload(
            hops.Url(c.path), { web_test::k_long_timeout_ms, web_test::k_long_timeout_ms, 4096 }));
        ASSERT_TRUE(web_test::PollUntil([&] { return loader.Poll() != DownloadHelper::downloading; }));
        EXPECT_EQ(loader.Poll(), c.state);
        // The expected state picks the text to search: the body for a finished download, the error
        // for a failed one.
        const std::string& said = c.state == DownloadHelper::finished ? loader.Data() : loader.Error();
        EXPECT_NE(said.find(c.expected), std::string::npos) << said;
    }
}

// The owner's check runs on the download's thread, over the whole body; a body
// it refuses fails the download with its reason.
TEST(DownloadHelper, TheCheckJudgesTheWholeBody)
{
    web_test::RouteServer server({ { "/picture", Reply(200, "PNG whole", "image/png") } });
    for (const bool accepted : { true, false }) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        // Declared before the loader and so destroyed after it: the check writes here by reference
        // from the download's thread, which must not outlive the string.
        std::string seen;
        DownloadHelper loader;
        ASSERT_TRUE(loader.StartDownload(server.Url("/picture"), {}, [&](const std::string& body) {
            seen = body;
            return accepted ? std::string() : std::string("too many pixels");
        }));
        ASSERT_TRUE(web_test::PollUntil([&] { return loader.Poll() != DownloadHelper::downloading; }));
        // Read only after the state has left downloading; an earlier look would race with the
        // thread that writes it.
        EXPECT_EQ(seen, "PNG whole");
        EXPECT_EQ(loader.Poll(), accepted ? DownloadHelper::finished : DownloadHelper::failed);
        // An empty result from the check accepts the body. Other text becomes the error word for
        // word.
        EXPECT_EQ(accepted ? loader.Data() : loader.Error(), accepted ? "PNG whole" : "too many pixels");
    }
}

TEST(DownloadHelper, ARestartAfterAnEndFetchesAgain)
{
    web_test::RouteServer server({ { "/a", Reply(200, "first") }, { "/b", Reply(200, "second") } });
    DownloadHelper loader;
    ASSERT_TRUE(loader.StartDownload(server.Url("/a"), {}));
    ASSERT_TRUE(web_test::PollUntil([&] { return loader.Poll() == DownloadHelper::finished; }));
    // A finished loader takes a new start without a cancel in between. The start must also leave
    // the finished state behind, or the next wait would end at once on the old result.
    ASSERT_TRUE(loader.StartDownload(server.Url("/b"), {}));
    ASSERT_TRUE(web_test::PollUntil([&] { return loader.Poll() == DownloadHelper::finished; }));
    // The second body replaces the first; appending would give "firstsecond".
    EXPECT_EQ(loader.Data(), "second");
}

} // namespace
