#include "quarn/kernel/impl/video_start.h"

#include <SDL2/SDL.h>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace quarn::kernel_impl {

namespace {

constexpr int k_video_tries = 7;
// Doubled after each wait: 20 + 40 + ... + 640 ms, far longer than an X server
// takes to reset.
constexpr auto k_first_video_wait = std::chrono::milliseconds(20);

// Whether the socket takes a connection, under its abstract name or as a file (as
// xcb tries them); false with the file's answer in why.
bool TakesConnections(const std::string& path, std::string& why)
{
    int error = 0;
    for (const bool abstract : { true, false }) {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::size_t at = abstract ? 1 : 0;
        if (at + path.size() >= sizeof address.sun_path)
            return true; // not a path a server listens on: nothing to tell
        std::memcpy(address.sun_path + at, path.data(), path.size());
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return true;
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0;
        error = errno;
        ::close(fd);
        if (connected)
            return true;
    }
    why = "connecting to " + path + " fails: " + std::strerror(error);
    return false;
}

} // namespace

std::string LocalXSocket()
{
    const char* display = std::getenv("DISPLAY");
    if (!display)
        return {};
    std::string name = display;
    if (name.rfind("unix:", 0) == 0)
        name.erase(0, 4);
    std::size_t end = 1;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
        ++end;
    if (name.empty() || name[0] != ':' || end == 1 || (end < name.size() && name[end] != '.'))
        return {};
    return "/tmp/.X11-unix/X" + name.substr(1, end - 1);
}

VideoStart StartVideo(const VideoCheck& check)
{
    VideoStart start;
    const auto began = std::chrono::steady_clock::now();
    for (auto wait = k_first_video_wait;; wait *= 2) {
        ++start.tries;
        std::string why;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            start.failure = SDL_GetError();
        } else if (!check || check(why)) {
            start.started = true;
            return start;
        } else {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            start.failure = why;
        }
        if (start.tries == k_video_tries)
            break;
        std::this_thread::sleep_for(wait);
    }
    std::string socket_answer;
    const std::string socket = LocalXSocket();
    if (!socket.empty() && !TakesConnections(socket, socket_answer))
        start.failure += " - " + socket_answer;
    const auto spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    char tried[64];
    std::snprintf(tried, sizeof tried, " (%d tries in %.1f s)", start.tries, spent);
    start.failure += tried;
    return start;
}

std::string NamedDisplays()
{
    std::string named;
    for (const char* variable : { "DISPLAY", "WAYLAND_DISPLAY" }) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        if (!named.empty())
            named += " or ";
        named += "'" + std::string(value) + "' (" + variable + ")";
    }
    return named;
}

} // namespace quarn::kernel_impl
