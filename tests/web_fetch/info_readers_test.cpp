/*
 * Feeds text tables to the two description readers and address tables to WebCommon, without any
 * network. Both readers share one contract: Read returns whether the text was accepted, fills the
 * info if so, and otherwise leaves a reason in the error string. The address checks matter to the
 * readers as well, since a description with an unacceptable address is refused as a whole.
 */
#include "web_fetch/cross_promo_info.h"
#include "web_fetch/more_games_info.h"
#include "web_fetch/web_common.h"

#include <gtest/gtest.h>

namespace {

using net::CrossPromoInfo;
using net::MoreGamesInfo;

// For a refused text the columns after read are not looked at, so those rows hold zeros.
struct MoreGamesCase {
    const char* name;
    std::string text;
    bool read;
    int revision;
    // The badge after revision 5 was seen.
    int status;
    // True only for a page with a size: four zeros are read without complaint but give no
    // rectangle.
    bool has_rect;
};

TEST(MoreGamesInfo, ReadsCheckedDescriptionsAndRefusesTheRest)
{
    // A badge word that is unknown, in lower case, null or absent still reads and gives status 0,
    // while an action of the wrong type or 100 letters long refuses the whole text. Likewise, no
    // rectangle at all is fine but half of one is refused. The revision 4294967297 is 2^32 + 1,
    // which cut to 32 bits would pass as 1. The deeply nested row has its 5000 brackets balanced,
    // so it is refused although it is well-formed JSON.
    const MoreGamesCase cases[] = {
        { "update", R"({"revision":7,"action":"UPDATE","left":10,"top":20,"width":700,"height":600})", true,
            7, 2, true },
        { "new version", R"({"revision":7,"action":"NEW_VERSION"})", true, 7, 2, false },
        { "new", R"({"revision":6,"action":"NEW"})", true, 6, 1, false },
        { "free", R"({"revision":6,"action":"FREE"})", true, 6, 3, false },
        { "discount", R"({"revision":6,"action":"DISC_30"})", true, 6, 3, false },
        { "lower-case word", R"({"revision":6,"action":"new"})", true, 6, 0, false },
        { "unknown word", R"({"revision":6,"action":"HOT"})", true, 6, 0, false },
        { "null action", R"({"revision":6,"action":null})", true, 6, 0, false },
        { "no action", R"({"revision":6})", true, 6, 0, false },
        { "already seen", R"({"revision":5,"action":"NEW"})", true, 5, 0, false },
        { "zero-sized page", R"({"revision":6,"left":0,"top":0,"width":0,"height":0})", true, 6, 0, false },
        { "garbage", "<html>502 Bad Gateway</html>", false, 0, 0, false },
        { "cut short", R"({"revision":6,"action":"NE)", false, 0, 0, false },
        { "empty", "", false, 0, 0, false },
        { "an array", "[1,2,3]", false, 0, 0, false },
        { "no revision", R"({"action":"NEW"})", false, 0, 0, false },
        { "revision as text", R"({"revision":"7"})", false, 0, 0, false },
        { "fractional revision", R"({"revision":7.5})", false, 0, 0, false },
        { "negative revision", R"({"revision":-1})", false, 0, 0, false },
        { "revision past int", R"({"revision":4294967297})", false, 0, 0, false },
        { "action a number", R"({"revision":6,"action":1})", false, 0, 0, false },
        { "long action", "{\"revision\":6,\"action\":\"" + std::string(100, 'A') + "\"}", false, 0, 0,
            false },
        { "half a rectangle", R"({"revision":6,"left":1,"top":2})", false, 0, 0, false },
        { "width as text", R"({"revision":6,"left":1,"top":2,"width":"9","height":4})", false, 0, 0, false },
        { "huge width", R"({"revision":6,"left":1,"top":2,"width":1e300,"height":4})", false, 0, 0, false },
        { "oversized", "{\"revision\":6,\"pad\":\"" + std::string(20000, ' ') + "\"}", false, 0, 0, false },
        { "nested deeply", "{\"revision\":6,\"x\":" + std::string(5000, '[') + std::string(5000, ']') + "}",
            false, 0, 0, false },
    };
    for (const MoreGamesCase& c : cases) {
        SCOPED_TRACE(c.name);
        MoreGamesInfo info;
        // No row expects 99, so finding it again after a refusal shows that Read left the revision
        // alone.
        info.revision = 99;
        std::string error;
        // An ASSERT ends the whole test at the first wrong row, so the rows after it do not run.
        ASSERT_EQ(MoreGamesInfo::Read(c.text, info, error), c.read) << error;
        if (!c.read) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(info.revision, 99) << "a refused description changes nothing";
            continue;
        }
        EXPECT_EQ(info.revision, c.revision);
        // Revision 5 counts as seen here, so a "NEW" at revision 5 gives 0 while the same word at
        // revision 6 gives 1.
        EXPECT_EQ(info.ActionStatus(5), c.status);
        EXPECT_EQ(info.has_rect, c.has_rect);
    }
}

// An empty expected address stands for a key that is null or absent, which is no error.
struct CrossPromoCase {
    const char* name;
    std::string text;
    bool read;
    const char* link;
    const char* image;
    const char* ribbon;
};

TEST(CrossPromoInfo, TakesOnlyWebAddressesFromADescription)
{
    // One bad address refuses the whole description, not just its own field. The ribbon is read
    // from the key "ACTION". Plain HTTP passes for the loopback picture in the first row and fails
    // for example.org. The script row needs the raw string delimiter j, because its text contains
    // )" and would otherwise end the literal early.
    const CrossPromoCase cases[] = {
        { "whole",
            R"({"revision":3,"link":"https://example.org/game","image":"http://127.0.0.1:8080/b.png","ACTION":"https://example.org/r.png"})",
            true, "https://example.org/game", "http://127.0.0.1:8080/b.png", "https://example.org/r.png" },
        { "a plain http link", R"({"revision":3,"link":"http://example.org/game"})", false, "", "", "" },
        { "a plain http picture", R"({"revision":3,"image":"http://example.org/b.png"})", false, "", "", "" },
        { "null pictures", R"({"revision":3,"link":"https://example.org/","image":null,"ACTION":null})", true,
            "https://example.org/", "", "" },
        { "no link", R"({"revision":3,"image":"https://example.org/b.png"})", true, "",
            "https://example.org/b.png", "" },
        { "a program as link", R"({"revision":3,"link":"file:///usr/bin/xterm"})", false, "", "", "" },
        { "a script as link", R"j({"revision":3,"link":"javascript:alert(1)"})j", false, "", "", "" },
        { "an option as picture", R"({"revision":3,"image":"--output=/tmp/x"})", false, "", "", "" },
        { "a blank in the link", R"({"revision":3,"link":"https://example.org/a b"})", false, "", "", "" },
        { "link a number", R"({"revision":3,"link":7})", false, "", "", "" },
        { "garbage", "\x89PNG\r\n", false, "", "", "" },
        { "oversized", "{\"revision\":3,\"link\":\"https://e.org/" + std::string(20000, 'a') + "\"}", false,
            "", "", "" },
    };
    for (const CrossPromoCase& c : cases) {
        SCOPED_TRACE(c.name);
        CrossPromoInfo info;
        std::string error;
        ASSERT_EQ(CrossPromoInfo::Read(c.text, info, error), c.read) << error;
        // A refused text has no addresses to compare, so what Read leaves in info is not checked
        // here.
        if (!c.read)
            continue;
        EXPECT_EQ(info.link, c.link);
        EXPECT_EQ(info.image, c.image);
        EXPECT_EQ(info.ribbon, c.ribbon);
    }
}

// Plain HTTP can be read and changed on the way: only a service on this
// machine may be reached so.
TEST(WebCommon, OnlyHttpsOrLoopbackHttpIsSecure)
{
    const struct {
        const char* address;
        bool web;
        bool secure;
    } cases[] = {
        { "https://example.org/info", true, true },
        { "HTTPS://example.org", true, true },
        { "http://127.0.0.1/info", true, true },
        { "http://127.0.0.1:8080/info?a=b", true, true },
        { "http://127.0.0.1", true, true },
        { "http://example.org/info", true, false },
        { "http://127.0.0.1.example.org/", true, false },
        { "http://127.0.0.1@example.org/", true, false },
        { "http://127.0.0.1:80@example.org/", true, false },
        { "http://127.0.0.1:/", true, false },
        { "http://127.0.0.10/", true, false },
        { "http://localhost/", true, false },
        { "ftp://example.org/", false, false },
        { "https://", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The two answers differ on purpose: a plain HTTP address elsewhere is a web address and
        // yet not a secure one.
        EXPECT_EQ(net::WebCommon::IsWebAddress(c.address), c.web);
        EXPECT_EQ(net::WebCommon::IsSecureWebAddress(c.address), c.secure);
    }
}

TEST(WebCommon, BuildsEscapedQueriesInTheirOrder)
{
    using Query = net::WebCommon::Query;
    // An empty query adds no question mark. Arguments keep the order given, so "game" stays before
    // "a" and is not sorted behind it. Escaping works byte by byte on UTF-8: ë becomes %C3%AB, and
    // a blank becomes %20, not a plus sign. The & and = inside a value must be escaped, or "b&c=d"
    // would read as a second argument.
    struct Case {
        Query query;
        const char* expected;
    } const cases[] = {
        { {}, "https://s.example/info" },
        { { { "rev", "7" } }, "https://s.example/info?rev=7" },
        { { { "game", "velmora" }, { "a", "b&c=d" } }, "https://s.example/info?game=velmora&a=b%26c%3Dd" },
        { { { "name", "Zoë K" } }, "https://s.example/info?name=Zo%C3%AB%20K" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(net::WebCommon::MakeUrlString("https://s.example/info", c.query), c.expected);
    }
    Query query { { "rev", "1" }, { "locale", "en" } };
    // Setting a name that is already there changes its value in place, so rev stays first and is
    // not doubled; a new name goes to the end.
    net::WebCommon::SetArgument(query, "rev", "9");
    net::WebCommon::SetArgument(query, "type", "full");
    EXPECT_EQ(net::WebCommon::GetUrlQueryString(query), "?rev=9&locale=en&type=full");
}

} // namespace
