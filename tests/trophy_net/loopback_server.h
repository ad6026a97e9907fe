#pragma once

// A small HTTP service on 127.0.0.1 for the sender's tests: it answers each
// connection as told, once, and keeps what it received. Every wait is bounded,
// and destroying it ends every connection at once.
#include "loopback_listener.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace trophy_test {

struct Answer {
    enum Kind { reply, stall, reset, hang_up };
    Kind kind = reply;
    // For reply: the bytes sent back as they stand.
    std::string bytes;
};

inline std::string HttpReply(int status, const std::string& body)
{
    return "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: text/plain\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class LoopbackServer {
public:
    // tls: the context a TLS service answers with; null for plain HTTP.
    explicit LoopbackServer(std::vector<Answer> answers, SSL_CTX* tls = nullptr)
        : _answers(std::move(answers))
        , _tls(tls)
    {
        _listener = quarn::test::ListenOnLoopback(8, _port);
        _thread = std::thread([this] { Serve(); });
    }

    ~LoopbackServer()
    {
        _stop = true;
        _thread.join();
        ::close(_listener);
    }

    int Port() const { return _port; }
    std::string Address() const
    {
        return std::string(_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port);
    }

    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _requests;
    }

    // A port nothing listens on (closed again at once).
    static int FreePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

private:
    bool WaitReadable(int fd) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!_stop && std::chrono::steady_clock::now() < deadline) {
            pollfd entry { fd, POLLIN, 0 };
            if (::poll(&entry, 1, 20) > 0)
                return true;
        }
        return false;
    }

    void Serve()
    {
        for (const Answer& answer : _answers) {
            if (!WaitReadable(_listener))
                return;
            const int fd = ::accept(_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            SSL* ssl = nullptr;
            if (_tls) {
                ssl = SSL_new(_tls);
                SSL_set_fd(ssl, fd);
                if (SSL_accept(ssl) != 1) {
                    SSL_free(ssl);
                    ::close(fd);
                    continue;
                }
            }
            Respond(fd, ssl, answer);
            if (ssl) {
                SSL_shutdown(ssl);
                SSL_free(ssl);
            }
            ::close(fd);
        }
    }

    void Respond(int fd, SSL* ssl, const Answer& answer)
    {
        const std::string request = ReadRequest(fd, ssl);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _requests.push_back(request);
        }
        switch (answer.kind) {
        case Answer::reply:
            if (ssl)
                SSL_write(ssl, answer.bytes.data(), static_cast<int>(answer.bytes.size()));
            else
                ::send(fd, answer.bytes.data(), answer.bytes.size(), MSG_NOSIGNAL);
            break;
        case Answer::stall:
            while (!_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            break;
        case Answer::reset: {
            // Closing with a zero linger sends a reset instead of an orderly end.
            linger option { 1, 0 };
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
            break;
        }
        case Answer::hang_up:
            break;
        }
    }

    std::string ReadRequest(int fd, SSL* ssl) const
    {
        std::string request;
        std::size_t wanted = std::string::npos;
        char buffer[4096];
        while (request.size() < wanted && request.size() < (1u << 20)) {
            if (!(ssl && SSL_pending(ssl) > 0) && !WaitReadable(fd))
                break;
            const int got = ssl ? SSL_read(ssl, buffer, sizeof buffer)
                                : static_cast<int>(::recv(fd, buffer, sizeof buffer, 0));
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
            const std::size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos && wanted == std::string::npos) {
                std::size_t length = 0;
                const std::size_t field = request.find("Content-Length: ");
                if (field != std::string::npos && field < end)
                    length = std::stoul(request.substr(field + 16));
                wanted = end + 4 + length;
            }
        }
        return request;
    }

    std::vector<Answer> _answers;
    SSL_CTX* _tls;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop { false };
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
    std::thread _thread;
};

} // namespace trophy_test
