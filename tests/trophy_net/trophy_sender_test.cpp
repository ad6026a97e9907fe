// The sender against services the test starts on 127.0.0.1: what it posts, how
// each kind of answer ends, and that it never waits without end.
#include "loopback_server.h"
#include "trophy_net/logger.h"
#include "trophy_net/md5_php_hasher.h"
#include "trophy_net/trophy_message.h"
#include "trophy_net/trophy_sender.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using trophy_test::Answer;
using trophy_test::HttpReply;
using trophy_test::LoopbackServer;

class RecordingLogger : public net::ILogger {
public:
    void Write(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _texts.push_back(text);
    }
    std::string All() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        std::string all;
        for (const std::string& text : _texts)
            all += text;
        return all;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _texts;
};

net::TrophyData MakeData(const std::string& digest)
{
    net::TrophyData data;
    data.InitLoginData("ann\tlee", digest, "velmora", "1.0");
    data.AddTrophy("TROPHY_01", static_cast<std::time_t>(1328288709));
    return data;
}

// Bounds for a machine under heavy load: an exchange that is not about the
// time-out gets one no loaded run reaches; "at once" is far below it; a wait
// that long only catches a hang.
constexpr float k_long_timeout = 60.0f;
constexpr auto k_at_once = 10s;
constexpr auto k_hang = 90s;

// Polls as the trophy room does, once a frame, for at most the given time.
bool WaitDone(net::TrophySender& sender, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (sender._state.load(std::memory_order_acquire) != 2) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(TrophySenderExchange, EndsEachAnswerWithItsResult)
{
    const struct {
        const char* name;
        Answer answer;
        int result;
        const char* url;
    } cases[] = {
        { "success with a url", { Answer::reply, HttpReply(200, "ok\nCODE=0&URL=https://example.org/p/7\n") },
            0, "https://example.org/p/7" },
        { "a coded error", { Answer::reply, HttpReply(200, "\nCODE=2&URL=x") }, 2, "x" },
        { "a code past the table", { Answer::reply, HttpReply(200, "\nCODE=42") }, 42, "" },
        { "404", { Answer::reply, HttpReply(404, "\nCODE=0&URL=x") }, 7, "" },
        { "503", { Answer::reply, HttpReply(503, "\nCODE=0") }, 7, "" },
        { "504", { Answer::reply, HttpReply(504, "\nCODE=8") }, 7, "" },
        { "200 without a code", { Answer::reply, HttpReply(200, "<html>welcome</html>") }, 7, "" },
        { "garbage", { Answer::reply, "this is not a reply\r\n\r\nCODE=0" }, 7, "" },
        { "a cut reply", { Answer::reply, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nCODE=0" }, 7, "" },
        { "a reset", { Answer::reset, "" }, 3, "" },
        { "hung up without a word", { Answer::hang_up, "" }, 3, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server({ c.answer });
        net::TrophySender sender;
        sender._url = "stale";
        const net::TrophyData data = MakeData("d1g");
        sender.Send(data, server.Address(), "/trophies/send.php", nullptr, k_long_timeout);
        ASSERT_TRUE(WaitDone(sender, k_hang));
        EXPECT_EQ(sender._result, c.result);
        EXPECT_EQ(sender._url, c.url);
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        const std::string& request = requests[0];
        EXPECT_EQ(request.rfind("POST /trophies/send.php HTTP/1.1\r\n", 0), 0u);
        EXPECT_NE(request.find("\r\nAccept: */*\r\n"), std::string::npos);
        EXPECT_NE(request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
        const std::string wire = net::TrophyMessage::Encode(net::TrophyMessage::BuildBody(data, false));
        EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), wire);
        // The tab of the login travels as a backslash pair.
        EXPECT_NE(wire.find("\\t"), std::string::npos);
    }
}

TEST(TrophySenderExchange, NoConnectionAndNoPlainHttpBeyondThisMachine)
{
    const struct {
        const char* name;
        std::string host;
    } cases[] = {
        { "a refused port", "http://127.0.0.1:" + std::to_string(LoopbackServer::FreePort()) },
        { "plain HTTP elsewhere", "http://192.0.2.1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net::TrophySender sender;
        RecordingLogger logger;
        const auto start = std::chrono::steady_clock::now();
        sender.Send(MakeData("d1g"), c.host, "/s", &logger, k_long_timeout);
        ASSERT_TRUE(WaitDone(sender, k_hang));
        EXPECT_EQ(sender._result, net::NOCONNECTION);
        EXPECT_LT(std::chrono::steady_clock::now() - start, k_at_once);
    }
}

TEST(TrophySenderExchange, AStallEndsInTimeoutWithinItsTime)
{
    LoopbackServer server({ { Answer::stall, "" } });
    net::TrophySender sender;
    const auto start = std::chrono::steady_clock::now();
    sender.Send(MakeData("d1g"), server.Address(), "/s", nullptr, 0.4f);
    ASSERT_TRUE(WaitDone(sender, k_hang));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(sender._result, net::TIMEOUT);
    EXPECT_GE(took, 350ms);
    EXPECT_LT(took, k_at_once);
}

TEST(TrophySenderExchange, ASecondSendWhileSendingIsRefusedAndDestroyingCancelsAtOnce)
{
    LoopbackServer server({ { Answer::stall, "" }, { Answer::reply, HttpReply(200, "\nCODE=0") } });
    RecordingLogger logger;
    auto sender = std::make_unique<net::TrophySender>();
    sender->Send(MakeData("first"), server.Address(), "/s", &logger, k_long_timeout);
    EXPECT_EQ(sender->_state.load(), 1);
    sender->Send(MakeData("second"), server.Address(), "/other", &logger, k_long_timeout);
    EXPECT_EQ(sender->_data._password_hash, "first");
    EXPECT_EQ(sender->_uri, "/s");
    // The first exchange under way at the stalling server, still sending.
    const auto deadline = std::chrono::steady_clock::now() + k_hang;
    while (server.Requests().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(sender->_state.load(), 1);

    const auto start = std::chrono::steady_clock::now();
    sender.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, k_at_once);
    const std::string log = logger.All();
    EXPECT_NE(log.find("\nWarning: already sending data!\n"), std::string::npos);
    EXPECT_NE(log.find("error: trophy sender is deleted, but thread still sending data to server."),
        std::string::npos);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(TrophySenderExchange, SendsAgainAfterAResultAndLogsNoDigest)
{
    std::string digest;
    MD5PHPHasher::MD5Hash("hunter2", digest);
    LoopbackServer server({ { Answer::reply, HttpReply(200, "\nCODE=1") },
        { Answer::reply, HttpReply(200, "\nCODE=0&URL=u") } });
    RecordingLogger logger;
    net::TrophySender sender;
    const int results[] = { net::NEEDAUTHENTICATION, net::SUCCESS };
    for (const int result : results) {
        SCOPED_TRACE(result);
        sender.Send(MakeData(digest), server.Address(), "/s", &logger, k_long_timeout);
        ASSERT_TRUE(WaitDone(sender, k_hang));
        EXPECT_EQ(sender._result, result);
        sender._state = 0;
    }
    const std::string log = logger.All();
    EXPECT_NE(log.find("----DATA-BEGIN"), std::string::npos);
    EXPECT_NE(log.find("server return(status): 200"), std::string::npos);
    EXPECT_EQ(log.find(digest), std::string::npos);
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
}

} // namespace
