#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quarn::desktop {

// How the running copy of the game hears the addresses that open it: a local
// socket ("velmora.sock") in the save folder that only the folder's owner may
// use (the socket is the owner's alone, and a peer of another user is refused).
// A second copy started with an address connects, writes the address, ends its
// side and waits for the one-byte answer; the running copy reads without ever
// waiting, once a frame. Only the copy holding the save folder's lock listens.
class CAddressListener {
public:
    static const char* const _s_file_name; // "velmora.sock"
    // Longer is no address of the game's.
    static constexpr std::size_t k_max_address = 2048;

    // Listens in the folder (ending with '/'), replacing a socket a copy that
    // ended left behind.
    explicit CAddressListener(const std::string& folder);
    // Stops listening and removes the socket.
    ~CAddressListener();
    CAddressListener(const CAddressListener&) = delete;
    CAddressListener& operator=(const CAddressListener&) = delete;

    bool IsListening() const { return _socket >= 0; }
    // Why it does not listen.
    const std::string& Error() const { return _error; }

    // Appends every address whole by now to out, at once; connections that send
    // too much, no address of the game's or nothing for a while are dropped.
    void Poll(std::vector<std::string>& out);

    // The second copy's side: hands the address to the copy listening in the
    // folder; false (with the reason) when none answered within the time.
    static bool HandOver(const std::string& folder, const std::string& address,
        std::chrono::milliseconds wait, std::string& error);

    // An address that opens the game: "velmora:" (in any case) and more, at most
    // k_max_address bytes, without control characters or blanks.
    static bool IsGameAddress(const std::string& address);

private:
    struct Peer {
        int socket = -1;
        std::string address;
        std::chrono::steady_clock::time_point since;
    };
    void Drop(std::size_t index);

    int _socket = -1;
    int _folder = -1;
    std::string _path;
    std::string _error;
    std::vector<Peer> _peers;
};

} // namespace quarn::desktop
