#include "address_listener.h"
#include "temp_dir.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using quarn::desktop::CAddressListener;
using namespace std::chrono_literals;

TEST(AddressListener, OnlyTheGamesOwnAddressesAreTaken)
{
    const struct {
        std::string address;
        bool game;
    } cases[] = {
        { "velmora://open/level?id=3", true },
        { "VELMORA:news", true },
        { "velmora:", false },
        { "velmorax://open/level?id=3", false },
        { "https://velmora.example/", false },
        { "--headless", false },
        { "velmora://a b", false },
        { "velmora://a\nb", false },
        { "velmora://\x1b]0;title\x07", false },
        { "velmora:" + std::string(CAddressListener::k_max_address - 8, 'x'), true },
        { "velmora:" + std::string(CAddressListener::k_max_address - 7, 'x'), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.substr(0, 40));
        EXPECT_EQ(CAddressListener::IsGameAddress(c.address), c.game);
    }
}

// Hands the address over on a thread while the listener is polled as the frames poll it.
std::vector<std::string> HandOverWhilePolling(CAddressListener& listener, const std::string& folder,
    const std::string& address, bool& taken, std::string& error)
{
    auto handing = std::async(std::launch::async,
        [&] { return CAddressListener::HandOver(folder, address, std::chrono::milliseconds(20000), error); });
    std::vector<std::string> heard;
    while (handing.wait_for(5ms) != std::future_status::ready)
        listener.Poll(heard);
    taken = handing.get();
    return heard;
}

TEST(AddressListener, ASecondCopysAddressReachesTheRunningOne)
{
    quarn::test::TempDir folder;
    // A socket left by a copy that was killed is replaced.
    folder.write("velmora.sock", "stale");
    std::string long_folder = folder.path();
    while (long_folder.size() < 120)
        long_folder += "a-long-folder-name/";
    folder.write(long_folder.substr(folder.path().size()) + "x", "");
    for (const std::string& place : { folder.path(), long_folder }) {
        SCOPED_TRACE(place);
        CAddressListener listener(place);
        ASSERT_TRUE(listener.IsListening()) << listener.Error();
        struct stat status { };
        ASSERT_EQ(::stat((place + CAddressListener::_s_file_name).c_str(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u) << "the owner's alone";

        bool taken = false;
        std::string error;
        EXPECT_EQ(HandOverWhilePolling(listener, place, "velmora://open/shop", taken, error),
            std::vector<std::string> { "velmora://open/shop" });
        EXPECT_TRUE(taken) << error;

        // What is no address of the game's is refused, and the copy hears so.
        EXPECT_TRUE(HandOverWhilePolling(listener, place, "file:///etc/passwd", taken, error).empty());
        EXPECT_FALSE(taken);
    }
    EXPECT_FALSE(std::ifstream(folder.file("velmora.sock")).good()) << "removed with the listener";

    std::string error;
    EXPECT_FALSE(CAddressListener::HandOver(folder.path(), "velmora://x", 100ms, error));
    EXPECT_EQ(error.rfind("nothing listens on " + folder.path() + "velmora.sock: ", 0), 0u) << error;
}

TEST(AddressListener, APeerThatSaysNothingOrTooMuchIsDropped)
{
    quarn::test::TempDir folder;
    CAddressListener listener(folder.path());
    ASSERT_TRUE(listener.IsListening()) << listener.Error();
    const auto connect = [&folder] {
        const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::string path = folder.file("velmora.sock");
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        EXPECT_EQ(::connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return peer;
    };
    const int silent = connect();
    const int flooding = connect();
    const std::string flood(CAddressListener::k_max_address + 100, 'x');
    EXPECT_EQ(::send(flooding, "velmora:", 8, MSG_NOSIGNAL), 8);
    EXPECT_EQ(::send(flooding, flood.data(), flood.size(), MSG_NOSIGNAL), static_cast<ssize_t>(flood.size()));
    std::vector<std::string> heard;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    char reply = 0;
    bool silent_closed = false;
    while (!silent_closed && std::chrono::steady_clock::now() < deadline) {
        listener.Poll(heard);
        std::this_thread::sleep_for(5ms);
        silent_closed = ::recv(silent, &reply, 1, MSG_DONTWAIT) == 0;
    }
    EXPECT_TRUE(silent_closed) << "a silent peer is dropped after a while";
    const ssize_t answer = ::recv(flooding, &reply, 1, MSG_DONTWAIT);
    EXPECT_TRUE(answer == 0 || (answer < 0 && errno == ECONNRESET)) << "dropped without an answer";
    EXPECT_TRUE(heard.empty());
    ::close(silent);
    ::close(flooding);
}

} // namespace
