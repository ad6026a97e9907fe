/*
 * Runs CrossPromoHelper against local RouteServers, one answering with the description and one
 * with the pictures, while the cache lives in a temporary directory. A helper comes from Make,
 * takes up what the cache holds, and is then driven by Refresh and repeated Update calls until it
 * is no longer busy. The checks read both the helper's accessors and the bytes under xpromos/, so
 * a half-made update shows in either place. Picture servers are built before the text that names
 * them, because their addresses go into the description.
 */
#include "route_server.h"
#include "temp_dir.h"
#include "web_fetch/cross_promo_helper.h"

#include <gtest/gtest.h>

namespace {

using net::CrossPromoHelper;
using web_test::Answer;
using web_test::Reply;

// Stands in for the engine's decoders: a picture here starts with "PNG".
std::string LooksDecodable(const std::string& bytes)
{
    // An empty string accepts the picture and other text is the reason for refusing it. compare()
    // clamps its count to the string's length, so a body shorter than three bytes is refused
    // instead of read past its end: "PN" is refused, "PNG banner" accepted.
    return bytes.compare(0, 3, "PNG") == 0 ? std::string() : "not a picture";
}

// GoogleTest builds a new fixture for each test, so _cache and _log start anew there, but the rows
// of a loop inside one test share them.
class CrossPromoHelperTest : public ::testing::Test {
protected:
    std::unique_ptr<CrossPromoHelper> Make(
        const std::string& address, long timeout_ms = web_test::k_long_timeout_ms)
    {
        // Only the second number of each limit follows timeout_ms. The first stays long, so in a
        // stalled row it is the second that ends the wait. The third caps the body at 4096 bytes.
        CrossPromoHelper::Limits limits;
        limits.info = { web_test::k_long_timeout_ms, timeout_ms, 4096 };
        limits.picture = { web_test::k_long_timeout_ms, timeout_ms, 4096 };
        // The log callback keeps this fixture's address, so a helper must not outlive the fixture;
        // the tests hold theirs in locals, which go first.
        return std::make_unique<CrossPromoHelper>(true, address, _cache.path(), limits, &LooksDecodable,
            [this](const std::string& line) { _log.push_back(line); });
    }
    // Polls as the frames would until the update ends either way; answers whether
    // new content came.
    static bool RunUpdate(CrossPromoHelper& helper)
    {
        helper.Refresh();
        // Latched, because new content may be reported by one poll while the helper is still busy
        // until a later one. Update() stands left of || so that it runs on every poll; the other
        // way round, the first true would stop the calls that drive the helper.
        bool updated = false;
        EXPECT_TRUE(web_test::PollUntil([&] {
            updated = helper.Update() || updated;
            return !helper.IsBusy();
        }));
        return updated;
    }
    // The same arguments and server give the same bytes, which lets a test rebuild the text and
    // compare it with the cached info.json.
    std::string Description(
        int revision, const web_test::RouteServer& server, bool banner = true, bool ribbon = true) const
    {
        // The quotes belong to the named branch, so a picture left out becomes a JSON null and not
        // the text "null": banner = false gives "image":null.
        return "{\"revision\":" + std::to_string(revision)
            + ",\"link\":\"https://store.example/next\",\"image\":"
            + (banner ? "\"" + server.Url("/banner.png") + "\"" : "null")
            + ",\"ACTION\":" + (ribbon ? "\"" + server.Url("/ribbon.png") + "\"" : "null") + "}";
    }

    quarn::test::TempDir _cache;
    std::vector<std::string> _log;
};

TEST_F(CrossPromoHelperTest, AFirstContentArrivesWholeIntoTheCache)
{
    web_test::RouteServer server({ { "/banner.png", Reply(200, "PNG banner", "image/png") },
        { "/ribbon.png", Reply(200, "PNG ribbon", "image/png") } });
    web_test::RouteServer info({ { "/info.json", Reply(200, Description(3, server)) } });
    auto helper = Make(info.Url("/info.json"));
    EXPECT_FALSE(helper->IsReady());
    EXPECT_TRUE(RunUpdate(*helper));
    EXPECT_TRUE(helper->IsReady());
    EXPECT_EQ(helper->Revision(), 3);
    EXPECT_EQ(helper->ConversionAddress(), "https://store.example/next");
    EXPECT_EQ(_cache.read("xpromos/banner.png"), "PNG banner");
    EXPECT_EQ(_cache.read("xpromos/ribbon.png"), "PNG ribbon");
    EXPECT_EQ(_cache.read("xpromos/info.json"), Description(3, server));
    // The temporary names must read as empty once the content stands under its final names.
    for (const char* temporary :
        { "xpromos/temp_info.json", "xpromos/temp_banner.png", "xpromos/temp_ribbon.png" })
        EXPECT_EQ(_cache.read(temporary), "") << temporary;
    // The next run starts from the cache.
    auto next = Make(info.Url("/info.json"));
    // Neither Refresh nor Update is called on this second helper, so its readiness and revision 3
    // can come only from what the first one stored.
    EXPECT_TRUE(next->IsReady());
    EXPECT_EQ(next->Revision(), 3);
}

TEST_F(CrossPromoHelperTest, AFailedUpdateKeepsTheCachedContent)
{
    struct Case {
        const char* name;
        Answer info;
        Answer banner;
        Answer ribbon;
        bool banner_named = true;
        bool ribbon_named = true;
    };
    // Has no routes and serves nothing: its address is a placeholder in the descriptions, which
    // are written before the server of their row exists.
    web_test::RouteServer names({});
    const auto description = [&](int revision, bool banner, bool ribbon) {
        return Reply(200, Description(revision, names, banner, ribbon));
    };
    const Answer picture = Reply(200, "PNG new", "image/png");
    // Each row breaks one thing. The oversized picture is 5003 bytes and begins with "PNG", so the
    // 4096-byte cap refuses it and not the decoder check; "GIF89a" is short enough and fails only
    // that check. Where one picture fails, the other is good, which shows that neither is taken
    // alone.
    const Case cases[] = {
        { "the same revision", description(3, true, true), picture, picture },
        { "no picture named", description(4, false, false), picture, picture, false, false },
        { "the banner not found, the ribbon fine", description(4, true, true), Reply(404, ""), picture },
        { "the ribbon's server fails", description(4, true, true), picture, Reply(500, "") },
        { "the banner stalls past the time-out", description(4, true, true), { Answer::stall, "" }, picture },
        { "the banner's connection reset", description(4, true, true), { Answer::reset, "" }, picture },
        { "a picture that fails to decode", description(4, true, true), Reply(200, "GIF89a"), picture },
        { "an oversized picture", description(4, true, true), Reply(200, "PNG" + std::string(5000, 'x')),
            picture },
        { "the description not found", Reply(404, ""), picture, picture },
        { "the description garbage", Reply(200, "{{{{"), picture, picture },
        { "the description oversized",
            Reply(200, "{\"revision\":4,\"p\":\"" + std::string(20000, 'x') + "\"}"), picture, picture },
        { "the description stalls", { Answer::stall, "" }, picture, picture },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web_test::RouteServer server(
            { { "/info.json", c.info }, { "/banner.png", c.banner }, { "/ribbon.png", c.ribbon } });
        // The description names this server's pictures.
        std::string info_bytes = c.info.bytes;
        const std::string old_base = names.Url("");
        for (std::size_t at = info_bytes.find(old_base); at != std::string::npos;
             at = info_bytes.find(old_base))
            info_bytes.replace(at, old_base.size(), server.Url(""));
        // The kind is carried over with the rewritten bytes, so a stall stays a stall. The helper
        // is pointed at this second server because the text needs the address of the first.
        web_test::RouteServer info_server({ { "/info.json", { c.info.kind, info_bytes } } });
        // Written before Make, since the helper must be ready without a Refresh, and written again
        // for each row because the rows share _cache.
        _cache.write("xpromos/info.json", Description(3, server));
        _cache.write("xpromos/banner.png", "PNG old banner");
        _cache.write("xpromos/ribbon.png", "PNG old ribbon");
        // Every row ends without an update, whether its answer comes first or
        // the short time-out the stalls wait out.
        auto helper = Make(info_server.Url("/info.json"), web_test::k_short_timeout_ms);
        // Without ready content at the start, the checks that it was kept would prove nothing.
        ASSERT_TRUE(helper->IsReady());
        EXPECT_FALSE(RunUpdate(*helper));
        EXPECT_TRUE(helper->IsReady());
        EXPECT_EQ(helper->Revision(), 3);
        EXPECT_EQ(_cache.read("xpromos/banner.png"), "PNG old banner");
        EXPECT_EQ(_cache.read("xpromos/ribbon.png"), "PNG old ribbon");
        EXPECT_EQ(_cache.read("xpromos/info.json"), Description(3, server));
        for (const char* temporary :
            { "xpromos/temp_info.json", "xpromos/temp_banner.png", "xpromos/temp_ribbon.png" })
            EXPECT_EQ(_cache.read(temporary), "") << temporary;
    }
}

TEST_F(CrossPromoHelperTest, AnEmptyAddressIsTheShippedDefaultAndFetchesNothing)
{
    // An empty address and one with a scheme other than HTTP or HTTPS both leave the helper
    // disabled, even though Make passes true as its first argument. Refresh and Update may still
    // be called and bring nothing.
    for (const std::string& address : { std::string(), std::string("ftp://example.org/info.json") }) {
        SCOPED_TRACE(address);
        auto helper = Make(address);
        EXPECT_FALSE(helper->IsEnabled());
        helper->Refresh();
        EXPECT_FALSE(helper->Update());
        EXPECT_FALSE(helper->IsReady());
    }
}

TEST_F(CrossPromoHelperTest, TheOwnerGoingEndsEveryDownloadAtOnce)
{
    web_test::RouteServer server(
        { { "/banner.png", { Answer::stall, "" } }, { "/ribbon.png", { Answer::stall, "" } } });
    web_test::RouteServer info({ { "/info.json", Reply(200, Description(5, server)) } });
    CrossPromoHelper::Limits limits;
    // With both times at 60000 ms, a destruction that waited for a time-out would overrun the ten
    // seconds allowed below.
    limits.picture = { 60000, 60000, 4096 };
    auto helper = std::make_unique<CrossPromoHelper>(
        true, info.Url("/info.json"), _cache.path(), limits, &LooksDecodable, nullptr);
    helper->Refresh();
    // Waits until an update is under way, so that the reset interrupts work and does not merely
    // destroy an idle helper.
    ASSERT_TRUE(web_test::PollUntil([&] {
        helper->Update();
        return helper->IsUpdating();
    }));
    const auto start = std::chrono::steady_clock::now();
    helper.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

} // namespace
