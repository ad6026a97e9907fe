/* Preloaded into the program by the desktop tests: an X server that stops
 * taking connections. The first QUARN_X_CONNECTIONS connections to an X
 * server's local socket go through; every later one is refused. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>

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

int connect(int socket, const struct sockaddr* address, socklen_t size)
{
    static int made = 0;
    const connect_call real = (connect_call)dlsym(RTLD_NEXT, "connect");
    if (IsXServer(address, size)) {
        const char* allowed = getenv("QUARN_X_CONNECTIONS");
        if (allowed && made >= atoi(allowed)) {
            errno = ECONNREFUSED;
            return -1;
        }
        ++made;
    }
    return real(socket, address, size);
}
