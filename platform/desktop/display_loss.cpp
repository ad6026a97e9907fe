#include "display_loss.h"

#include "quarn/kernel/impl/video_start.h"
#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"

#include <SDL.h>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quarn::desktop {

namespace {

using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

CDisplayLoss::Save g_save = nullptr;
// The display's name as SDL opens it, kept from the start: the environment may change.
std::string g_display;

// The local X server's socket, under its abstract name and as a file, as xcb
// tries them; none for a display elsewhere.
struct ServerSocket {
    sockaddr_un address {};
    socklen_t size = 0;
};
std::array<ServerSocket, 2> g_sockets;
std::size_t g_socket_count = 0;
// What a crash after the loss says, made before it, when nothing may be made.
std::string g_crash_message;
struct sigaction g_crash_before { };
bool g_crash_guarded = false;

std::string Message(bool saves)
{
    return "the display '" + g_display + "' went away (its X server ended or the session closed); "
        + (saves ? "the game saves and stops." : "the game stops.");
}

void KeepServerSockets()
{
    const std::string path = kernel_impl::LocalXSocket();
    g_socket_count = 0;
    for (const std::size_t at : { std::size_t { 1 }, std::size_t { 0 } }) {
        ServerSocket& socket = g_sockets[g_socket_count];
        if (path.empty() || at + path.size() >= sizeof socket.address.sun_path)
            return;
        socket.address.sun_family = AF_UNIX;
        std::memcpy(socket.address.sun_path + at, path.data(), path.size());
        socket.size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size());
        ++g_socket_count;
    }
}

// Whether the X server is gone: its socket takes no connection. False where
// that cannot be told. Safe in a signal handler.
bool ServerIsGone()
{
    for (std::size_t i = 0; i < g_socket_count; ++i) {
        const int file = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (file < 0)
            return false;
        const bool taken
            = ::connect(file, reinterpret_cast<const sockaddr*>(&g_sockets[i].address), g_sockets[i].size)
            == 0;
        ::close(file);
        if (taken)
            return false;
    }
    return g_socket_count > 0;
}

void OnCrash(int signal, siginfo_t* info, void*)
{
    if (ServerIsGone()) {
        const ssize_t written = ::write(STDERR_FILENO, g_crash_message.data(), g_crash_message.size());
        static_cast<void>(written);
        _exit(1);
    }
    // Not the display's doing: the fault comes again under the handler there was.
    ::sigaction(signal, &g_crash_before, nullptr);
    if (info && info->si_code <= 0)
        ::raise(signal);
}

int EndOnLoss(void*)
{
    // A save that reached the display again would come back here: it ends at once.
    static bool ending = false;
    if (!ending) {
        ending = true;
        const std::string message = Message(g_save != nullptr);
        std::fprintf(stderr, "Velmora: %s\n", message.c_str());
        if (kernel::log.available())
            kernel::log->Error("Error: %s", message.c_str());
        if (g_save)
            g_save();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(1);
}

} // namespace

void CDisplayLoss::Watch()
{
    const char* display = std::getenv("DISPLAY");
    g_display = display ? display : "";
    // SDL loads the same library later; the handler is the library's, for every display.
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11)
        return;
    const auto set = reinterpret_cast<SetIoErrorHandler>(SDL_LoadFunction(x11, "XSetIOErrorHandler"));
    if (!set)
        return;
    set(&EndOnLoss);
    KeepServerSockets();
    g_crash_message = "Velmora: " + Message(false) + "\n";
    struct sigaction action { };
    action.sa_sigaction = &OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    g_crash_guarded = ::sigaction(SIGSEGV, &action, &g_crash_before) == 0;
}

void CDisplayLoss::WindowMade()
{
    if (g_crash_guarded)
        ::sigaction(SIGSEGV, &g_crash_before, nullptr);
    g_crash_guarded = false;
}

void CDisplayLoss::SayIfLost()
{
    if (ServerIsGone())
        std::fputs(g_crash_message.c_str(), stderr);
}

void CDisplayLoss::SetSave(Save save)
{
    g_save = save;
}

} // namespace quarn::desktop
