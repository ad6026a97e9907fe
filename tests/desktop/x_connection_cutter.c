/* Preloaded into the program by the desktop tests: an X server that drops
 * connections or stops taking them. Connections to an X server's local socket
 * are numbered from 1 in the order they are made; those QUARN_X_DROPPED lists
 * (numbers split by commas) are taken and closed before their set-up, as a
 * server does when it resets as its last client leaves. The first
 * QUARN_X_CONNECTIONS connections that are not dropped go through; every later
 * one is refused. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

typedef int (*connect_call)(int, const struct sockaddr*, socklen_t);

static int IsXServer(const struct sockaddr* address, socklen_t size)
{
    if (!address || address->sa_family != AF_UNIX || size <= sizeof(sa_family_t))
        return 0;
    const struct sockaddr_un* local = (const struct sockaddr_un*)address;
    const size_t length = size - sizeof(sa_family_t);
    /* Abstract names start with a zero byte, so the path is searched as bytes. */
    static const char k_folder[] = "/.X11-unix/X";
    for (size_t at = 0; at + sizeof k_folder - 1 <= length; ++at) {
        if (memcmp(local->sun_path + at, k_folder, sizeof k_folder - 1) == 0)
            return 1;
    }
    return 0;
}

static int IsListed(const char* list, int number)
{
    while (list && *list) {
        char* end = NULL;
        const long listed = strtol(list, &end, 10);
        if (end == list)
            return 0;
        if (listed == number)
            return 1;
        list = *end == ',' ? end + 1 : end;
    }
    return 0;
}

/* The socket becomes one end of a pair whose other end is gone: the client's
 * set-up is written nowhere and its read finds the connection closed. */
static int Drop(int socket)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return -1;
    const int made = dup2(pair[0], socket);
    close(pair[0]);
    close(pair[1]);
    return made == socket ? 0 : -1;
}

int connect(int socket, const struct sockaddr* address, socklen_t size)
{
    static int numbered = 0;
    static int made = 0;
    const connect_call real = (connect_call)dlsym(RTLD_NEXT, "connect");
    if (IsXServer(address, size)) {
        if (IsListed(getenv("QUARN_X_DROPPED"), ++numbered))
            return Drop(socket);
        const char* allowed = getenv("QUARN_X_CONNECTIONS");
        if (allowed && made >= atoi(allowed)) {
            errno = ECONNREFUSED;
            return -1;
        }
        ++made;
    }
    return real(socket, address, size);
}
