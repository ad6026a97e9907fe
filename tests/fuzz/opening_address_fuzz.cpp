// What a second copy of the game (or anything of the owner's) writes to the
// running copy's socket, read as the frames read it; an address taken is handed
// to the other-games page's exit link as the shell would.
#include "address_listener.h"
#include "other_games.h"
#include "temp_dir.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static quarn::test::TempDir folder;
    static quarn::desktop::CAddressListener listener(folder.path());
    if (!listener.IsListening())
        __builtin_trap();
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string path = folder.file(quarn::desktop::CAddressListener::_s_file_name);
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        __builtin_trap();
    // The socket's buffer holds more than an address may be; the rest is never read.
    const std::size_t sent = size < 16384 ? size : 16384;
    if (sent && ::send(peer, data, sent, MSG_NOSIGNAL) != static_cast<ssize_t>(sent))
        __builtin_trap();
    ::shutdown(peer, SHUT_WR);
    std::vector<std::string> heard;
    listener.Poll(heard);
    ::close(peer);

    quarn::desktop::CUserDefaults defaults("");
    quarn::desktop::COtherGames::Settings settings;
    settings.enabled = true;
    quarn::desktop::COtherGames games(settings, defaults, "", "en", nullptr, nullptr, nullptr);
    for (const std::string& taken : heard) {
        if (heard.size() > 1 || !quarn::desktop::CAddressListener::IsGameAddress(taken))
            __builtin_trap();
        games.UpdateRevisionFromUrl(taken);
    }
    return 0;
}
