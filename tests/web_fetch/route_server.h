#pragma once

// An HTTP service on 127.0.0.1 for the online pages' tests: each request path
// has its answer, served to every connection on a thread of its own, so a
// stalled answer holds up no other. Every wait is bounded, and destroying it
// ends every connection at once.
#include "loopback_listener.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace web_test {

struct Answer {
    enum Kind { reply, stall, reset, hang_up };
    // Built rather than aggregate: GCC 12 at -O2 takes a table of aggregates
    // with strings for uninitialised.
    Answer() = default;
    Answer(Kind kind_, std::string bytes_)
        : kind(kind_)
        , bytes(std::move(bytes_))
    {
    }
    Kind kind = reply;
    std::string bytes;
};

inline Answer Reply(int status, const std::string& body, const std::string& type = "application/json")
{
    return { Answer::reply,
        "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: " + type
            + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body };
}

// Download time-outs in milliseconds for a machine under heavy load: a stall
// waits out the short one; any other answer gets one no loaded run reaches.
constexpr long k_short_timeout_ms = 600;
constexpr long k_long_timeout_ms = 30000;
inline long TimeoutFor(const Answer& answer)
{
    return answer.kind == Answer::stall ? k_short_timeout_ms : k_long_timeout_ms;
}

class RouteServer {
public:
    explicit RouteServer(std::map<std::string, Answer> routes)
        : _routes(std::move(routes))
    {
        _listener = quarn::test::ListenOnLoopback(16, _port);
        _accepter = std::thread([this] { Accept(); });
    }

    ~RouteServer()
    {
        _stop = true;
        _accepter.join();
        for (std::thread& connection : _connections)
            connection.join();
        ::close(_listener);
    }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    // The request lines received ("GET /path?query HTTP/1.1").
    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _requests;
    }

private:
    bool WaitReadable(int fd) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!_stop && std::chrono::steady_clock::now() < deadline) {
            pollfd entry { fd, POLLIN, 0 };
            if (::poll(&entry, 1, 10) > 0)
                return true;
        }
        return false;
    }

    void Accept()
    {
        while (!_stop) {
            pollfd entry { _listener, POLLIN, 0 };
            if (::poll(&entry, 1, 10) <= 0)
                continue;
            const int fd = ::accept(_listener, nullptr, nullptr);
            if (fd >= 0)
                _connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(int fd)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && WaitReadable(fd)) {
            const auto got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        const std::string line = request.substr(0, request.find("\r\n"));
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _requests.push_back(line);
        }
        std::string path = line.size() > 4 ? line.substr(4, line.find(' ', 4) - 4) : std::string();
        path = path.substr(0, path.find('?'));
        const auto route = _routes.find(path);
        const Answer answer
            = route == _routes.end() ? Reply(404, "no such page", "text/plain") : route->second;
        switch (answer.kind) {
        case Answer::reply:
            ::send(fd, answer.bytes.data(), answer.bytes.size(), MSG_NOSIGNAL);
            break;
        case Answer::stall:
            while (!_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            break;
        case Answer::reset: {
            linger option { 1, 0 };
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
            break;
        }
        case Answer::hang_up:
            break;
        }
        ::close(fd);
    }

    std::map<std::string, Answer> _routes;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop { false };
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
    std::thread _accepter;
    std::vector<std::thread> _connections;
};

// Polls as a frame loop would, up to a bound beyond the long time-out (it only
// catches a hang); true when done() came true.
template <class Done> bool PollUntil(Done done, std::chrono::milliseconds bound = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

} // namespace web_test
