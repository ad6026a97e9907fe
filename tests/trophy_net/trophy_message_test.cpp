// The submission's texts: the body before and after substitution, the reply's
// reading, the digest, the time text and the addresses the sender accepts.
#include "trophy_net/md5_php_hasher.h"
#include "trophy_net/trophy_data.h"
#include "trophy_net/trophy_message.h"
#include "trophy_net/trophy_sender.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

using net::TrophyData;
using net::TrophyMessage;

const char k_head[] = R"(<DATA><GAME id="g1"/><USER login="ann" pass="d1g" />)";

TEST(TrophyMessage, BodyBeforeSubstitution)
{
    const struct {
        const char* name;
        const char* login;
        std::vector<std::vector<std::string>> rows;
        std::string body;
    } cases[] = {
        { "no trophies", "ann", {}, std::string(k_head) + "</DATA>" },
        { "a name and a time", "ann", { { "TROPHY_03", "", "", "02/03/12 17:05:09", "", "" } },
            std::string(k_head)
                + R"(<TROPHY param0="TROPHY_03" param1="" param2="" param3="02/03/12 17:05:09" param4="" param5="" param6="0"/></DATA>)" },
        { "characters to escape", R"(a"b<c>&'d)", { { R"(x" y="1)", "<", "", "", "1", "" } },
            R"(<DATA><GAME id="g1"/><USER login="a&quot;b&lt;c&gt;&amp;&apos;d" pass="d1g" />)"
            R"(<TROPHY param0="x&quot; y=&quot;1" param1="&lt;" param2="" param3="" param4="1" param5="" param6="0"/></DATA>)" },
        { "a long name is kept whole", "ann", { { std::string(10000, 'n') } },
            std::string(k_head) + R"(<TROPHY param0=")" + std::string(10000, 'n')
                + R"(" param1="0"/></DATA>)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrophyData data;
        data.InitLoginData(c.login, "d1g", "g1", "1.0");
        data._trophies = c.rows;
        EXPECT_EQ(TrophyMessage::BuildBody(data, false), c.body);
    }
}

TEST(TrophyMessage, ALoggedBodyHidesTheDigest)
{
    TrophyData data;
    data.InitLoginData("ann", "secretdigest", "g1", "1.0");
    const std::string body = TrophyMessage::BuildBody(data, true);
    EXPECT_EQ(body.find("secretdigest"), std::string::npos);
    EXPECT_NE(body.find(R"(pass="***")"), std::string::npos);
}

TEST(TrophyMessage, AddedTrophiesAndTheirCost)
{
    TrophyData data;
    data.AddTrophy("TROPHY_01", static_cast<std::time_t>(1328288709));
    ASSERT_EQ(data._trophies.size(), 1u);
    EXPECT_EQ(
        data._trophies[0], (std::vector<std::string> { "TROPHY_01", "", "", "02/03/12 17:05:09", "", "" }));

    const struct {
        const char* cost;
        bool accepted;
    } costs[] = { { "12", true }, { "abc", true }, { " 7", true }, { "", false }, { "  \t", false } };
    for (const auto& c : costs) {
        SCOPED_TRACE(c.cost);
        TrophyData rows;
        if (c.accepted) {
            rows.AddTrophy("a", "b", "c", "d", c.cost, "f");
            ASSERT_EQ(rows._trophies.size(), 1u);
            EXPECT_EQ(rows._trophies[0][4], c.cost);
        } else {
            EXPECT_THROW(rows.AddTrophy("a", "b", "c", "d", c.cost, "f"), std::runtime_error);
            EXPECT_TRUE(rows._trophies.empty());
        }
    }
    data.Clear();
    EXPECT_TRUE(data._trophies.empty());
    EXPECT_TRUE(data._login.empty());
}

TEST(TrophyMessage, TimeText)
{
    const struct {
        std::time_t time;
        const char* text;
    } cases[] = {
        { 1328288709, "02/03/12 17:05:09" },
        { 0, "01/01/70 00:00:00" },
        { 946684799, "12/31/99 23:59:59" },
        { 4102444800, "01/01/00 00:00:00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TrophyData::FormatTimeToServerStandard(c.time), c.text);
    }
}

TEST(TrophyMessage, Substitution)
{
    const struct {
        std::string body;
        std::string wire;
    } cases[] = {
        { "", "" },
        { "\t", "\\t" },
        { "\n", "\\n" },
        { " ", "K" },
        { "?", "F" },
        { "\x7f", "&" },
        // Control bytes and bytes above 127 travel as the table's '?'.
        { std::string("\x01\r\x80\xc3", 4), "FFFF" },
        { "<A>", "70!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(TrophyMessage::Encode(c.body), c.wire);
    }
    // Every printable byte has its own substitute, so the service can undo it.
    std::string printable;
    for (int byte = 32; byte < 128; ++byte)
        printable += static_cast<char>(byte);
    std::string wire = TrophyMessage::Encode(printable);
    std::sort(wire.begin(), wire.end());
    EXPECT_EQ(wire, printable);
}

TEST(TrophyMessage, ReplyReading)
{
    const std::string long_url(600, 'u');
    const struct {
        const char* name;
        long status;
        std::string reply;
        bool coded;
        int code;
        std::string url;
        int result;
    } cases[] = {
        { "code and url after a line", 200, "\nCODE=2&URL=x", true, 2, "x", 2 },
        { "no line feed: read whole", 200, "CODE=0&URL=https://a/b c", true, 0, "https://a/b", 0 },
        { "only the first line is dropped", 200, "head\nCODE=4\nCODE=5", true, 4, "", 4 },
        { "a code without url", 200, "x\nCODE=8", true, 8, "", 8 },
        { "a negative code", 200, "CODE=-3&URL=y", true, -3, "y", -3 },
        { "a code past the int range", 200, "CODE=99999999999", true, 2147483647, "", 2147483647 },
        { "no code", 200, "\nhello", false, 0, "", 7 },
        { "CODE= without digits", 200, "\nCODE=&URL=z", false, 0, "", 7 },
        { "empty", 200, "", false, 0, "", 7 },
        { "code after the first line's remainder", 200, "a\nb CODE=1", false, 0, "", 7 },
        { "404 with a code", 404, "\nCODE=0&URL=x", true, 0, "x", 7 },
        { "503", 503, "\nCODE=0", true, 0, "", 7 },
        { "504 with a code", 504, "\nCODE=8", true, 8, "", 7 },
        { "203 with a code", 203, "\nCODE=0", true, 0, "", 7 },
        { "a longer remainder is cut to 511", 200, "\nCODE=1&URL=" + long_url, true, 1, std::string(500, 'u'),
            1 },
        { "a remainder of 512 stays whole", 200, "\nCODE=1&URL=" + std::string(501, 'v'), true, 1,
            std::string(501, 'v'), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int code = -99;
        std::string url = "stale";
        EXPECT_EQ(TrophyMessage::ParseReply(c.reply, code, url), c.coded);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(url, c.url);
        std::string result_url;
        EXPECT_EQ(TrophyMessage::ResultOf(c.status, c.reply, result_url), c.result);
        EXPECT_EQ(result_url, c.result == 7 ? std::string() : c.url);
    }
}

TEST(TrophyDigest, FixedValuesAndItsBlock)
{
    // The service computes the same words: these values must never change.
    const struct {
        const char* password;
        const char* digest;
    } fixed[] = {
        { "", "d005f1836b5a7c038a8d57b4e1eab6df" },
        { "a", "7c3769d4654a1bdee8183419b2958ce3" },
        { "secret", "84efe4a455827d4228392f066c5b0747" },
    };
    for (const auto& c : fixed) {
        SCOPED_TRACE(c.password);
        std::string digest;
        MD5PHPHasher::MD5Hash(c.password, digest);
        EXPECT_EQ(digest, c.digest);
    }

    std::string empty;
    MD5PHPHasher::MD5Hash("", empty);
    std::string null_password;
    MD5PHPHasher::MD5Hash(nullptr, null_password);
    EXPECT_EQ(null_password, empty);

    const std::string base(64, 'p');
    std::string first;
    std::string second;
    MD5PHPHasher::MD5Hash((base + "tail one").c_str(), first);
    MD5PHPHasher::MD5Hash((base + "other").c_str(), second);
    EXPECT_EQ(first, second);

    const char* passwords[] = { "", "a", "b", "ab", "ba", "secret", "p\x80\xff" };
    std::vector<std::string> digests;
    for (const char* password : passwords) {
        SCOPED_TRACE(password);
        std::string digest;
        MD5PHPHasher::MD5Hash(password, digest);
        EXPECT_GE(digest.size(), 4u);
        EXPECT_LE(digest.size(), 32u);
        EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
        for (const std::string& earlier : digests)
            EXPECT_NE(digest, earlier);
        digests.push_back(digest);
    }
}

TEST(TrophySender, AddressesItAccepts)
{
    const struct {
        const char* host;
        const char* uri;
        const char* url;
    } cases[] = {
        { "trophies.example.org", "/send.php", "https://trophies.example.org/send.php" },
        { "trophies.example.org", "send.php", "https://trophies.example.org/send.php" },
        { "https://trophies.example.org:8443", "/s", "https://trophies.example.org:8443/s" },
        { "http://127.0.0.1:8080", "/s", "http://127.0.0.1:8080/s" },
        { "http://127.0.0.1", "/s", "http://127.0.0.1/s" },
        // Plain HTTP anywhere else, or dressed up as the loopback address, is refused.
        { "http://trophies.example.org", "/s", "" },
        { "http://127.0.0.1.example.org", "/s", "" },
        { "http://127.0.0.1@example.org", "/s", "" },
        { "http://127.0.0.1:80x", "/s", "" },
        { "ftp://example.org", "/s", "" },
        { "example.org/path", "/s", "" },
        { "", "/s", "" },
        { "example.org", "/a b", "" },
        { "example.org", "/a\r\nX: y", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(net::TrophySender::MakeUrl(c.host, c.uri), c.url);
    }
}

} // namespace
