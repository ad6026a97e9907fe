/*
 * Passes an address from a second copy of the program to the running one over a Unix stream
 * socket. HandOver sends the text and shuts down its sending side, which marks the end; Poll
 * gathers the pieces across calls and answers with one byte once a valid address is complete.
 * Connections still under way stay in _peers, which owns their descriptors until Drop closes them.
 * The constructor removes whatever stands at the socket's path, so one copy at a time may listen
 * in a folder.
 */
#include "address_listener.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quarn::desktop {

namespace {

// A second copy that says nothing for this long is dropped.
constexpr auto k_peer_time = std::chrono::seconds(2);
// More waiting copies than anyone starts by hand.
constexpr std::size_t k_max_peers = 8;
// The answer byte: HandOver accepts no other as a success.
constexpr char k_taken = '1';

std::string Reason(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// The socket's address: the path itself, or, where it is longer than a socket
// address holds, the path through the folder's descriptor.
bool SocketAddress(const std::string& folder, int folder_fd, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    std::string path = folder + CAddressListener::_s_file_name;
    // The comparison leaves room for the closing NUL: with Linux's 108-byte sun_path, 107
    // characters still fit and 108 do not.
    if (path.size() >= sizeof address.sun_path) {
        if (folder_fd < 0)
            return false;
        // This path works only while folder_fd is open, so the descriptor must outlive each use of
        // the path, the final unlink included.
        path = "/proc/self/fd/" + std::to_string(folder_fd) + "/" + CAddressListener::_s_file_name;
    }
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int OpenFolder(const std::string& folder)
{
    return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool SameUser(int socket)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    // A failed query counts as another user, so the connection is refused.
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

} // namespace

const char* const CAddressListener::_s_file_name = "velmora.sock";

bool CAddressListener::IsGameAddress(const std::string& address)
{
    static const char k_scheme[] = "velmora:";
    const std::size_t scheme = sizeof k_scheme - 1;
    if (address.size() <= scheme || address.size() > k_max_address)
        return false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const auto byte = static_cast<unsigned char>(address[i]);
        if (byte <= ' ' || byte == 127)
            return false;
        // Bit 0x20 lowers ASCII letters, so 'V' (0x56) matches 'v' (0x76), and the colon (0x3A)
        // already has it. The control check must come first, or 0x1A would pass for the colon.
        if (i < scheme && (byte | 0x20) != static_cast<unsigned char>(k_scheme[i]))
            return false;
    }
    return true;
}

CAddressListener::CAddressListener(const std::string& folder)
{
    _folder = OpenFolder(folder);
    sockaddr_un address {};
    if (!SocketAddress(folder, _folder, address)) {
        _error = "cannot name a socket in " + folder;
        return;
    }
    // Taken from the address rather than the folder, so that unlink uses the very form that was
    // bound, even one through the descriptor.
    _path = address.sun_path;
    _socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_socket < 0) {
        _error = Reason("cannot make a socket", errno);
        return;
    }
    // Only the lock's holder gets here: what is there was left by a copy that ended.
    ::unlink(_path.c_str());
    // Made owner-only from its birth: the mask holds while it is bound.
    const mode_t mask = ::umask(0177);
    const bool bound = ::bind(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Kept before umask and the calls after it can change errno; a failed listen is reported from
    // errno itself.
    const int error = errno;
    ::umask(mask);
    if (!bound || ::listen(_socket, static_cast<int>(k_max_peers)) != 0) {
        _error = Reason("cannot listen on " + folder + _s_file_name, bound ? errno : error);
        ::close(_socket);
        _socket = -1;
    }
}

CAddressListener::~CAddressListener()
{
    // Connections go first, then the socket and its file. The folder's descriptor goes last,
    // because _path may lead through it.
    for (std::size_t i = _peers.size(); i-- > 0;)
        Drop(i);
    if (_socket >= 0) {
        ::close(_socket);
        ::unlink(_path.c_str());
    }
    if (_folder >= 0)
        ::close(_folder);
}

void CAddressListener::Drop(std::size_t index)
{
    ::close(_peers[index].socket);
    // Later peers move down by one, and references to this one and those after it become invalid.
    _peers.erase(_peers.begin() + static_cast<std::ptrdiff_t>(index));
}

void CAddressListener::Poll(std::vector<std::string>& out)
{
    if (_socket < 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Empties the queue in one call; the non-blocking accept4 fails when nobody waits. A
    // connection beyond the eighth is closed at once rather than left in the queue.
    for (;;) {
        const int peer = ::accept4(_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer < 0)
            break;
        if (_peers.size() >= k_max_peers || !SameUser(peer)) {
            ::close(peer);
            continue;
        }
        _peers.push_back({ peer, {}, now });
    }
    // Backwards, because Drop erases: the indices still to come stay valid. The peer reference
    // must not be used after Drop.
    for (std::size_t i = _peers.size(); i-- > 0;) {
        Peer& peer = _peers[i];
        char chunk[512];
        ssize_t got = 0;
        // The size is tested before each append, so the text can pass the limit by one chunk, up
        // to 2048 + 512 = 2560 bytes, and is then dropped below.
        while (
            (got = ::recv(peer.socket, chunk, sizeof chunk, 0)) > 0 && peer.address.size() <= k_max_address)
            peer.address.append(chunk, static_cast<std::size_t>(got));
        // Zero means that the sender ended its side. A mere pause gives -1 with EAGAIN, and the
        // peer keeps its partial text for the next call.
        const bool ended = got == 0;
        const bool waiting = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        if (ended && IsGameAddress(peer.address)) {
            out.push_back(peer.address);
            // The result changes nothing, as the address is already in out. MSG_NOSIGNAL keeps a
            // sender that has gone from raising SIGPIPE here.
            [[maybe_unused]] const ssize_t answered = ::send(peer.socket, &k_taken, 1, MSG_NOSIGNAL);
            Drop(i);
        } else if (!waiting || peer.address.size() > k_max_address || now - peer.since > k_peer_time) {
            Drop(i);
        }
    }
}

bool CAddressListener::HandOver(
    const std::string& folder, const std::string& address, std::chrono::milliseconds wait, std::string& error)
{
    const int folder_fd = OpenFolder(folder);
    sockaddr_un target {};
    const bool named = SocketAddress(folder, folder_fd, target);
    // Blocking, unlike the listener's sockets; wait limits only the poll for the answer.
    const int socket = named ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    bool taken = false;
    // The chain stops at the first step that fails, so error names that step, and every outcome
    // reaches the closing of both descriptors.
    if (!named) {
        error = "cannot name the socket in " + folder;
    } else if (socket < 0) {
        error = Reason("cannot make a socket", errno);
    } else if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        error = Reason("nothing listens on " + folder + _s_file_name, errno);
    } else if (::send(socket, address.data(), address.size(), MSG_NOSIGNAL)
            != static_cast<ssize_t>(address.size())
        || ::shutdown(socket, SHUT_WR) != 0) {
        error = Reason("the address could not be sent", errno);
    } else {
        pollfd answer { socket, POLLIN, 0 };
        char reply = 0;
        // A connection closed without an answer also wakes poll; recv then gives 0 and the address
        // counts as not taken.
        taken = ::poll(&answer, 1, static_cast<int>(wait.count())) == 1 && ::recv(socket, &reply, 1, 0) == 1
            && reply == k_taken;
        if (!taken)
            error = "the running copy did not take the address";
    }
    if (socket >= 0)
        ::close(socket);
    if (folder_fd >= 0)
        ::close(folder_fd);
    return taken;
}

} // namespace quarn::desktop
