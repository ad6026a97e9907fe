#include "default_signals.h"

#include <csignal>
#include <pthread.h>

namespace quarn::test {

DefaultSignals::DefaultSignals(std::initializer_list<int> signals)
{
    ::posix_spawnattr_init(&_attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // The rest of this thread's mask is the program's as before.
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    for (const int signal : signals) {
        sigaddset(&defaults, signal);
        sigdelset(&mask, signal);
    }
    ::posix_spawnattr_setsigdefault(&_attributes, &defaults);
    ::posix_spawnattr_setsigmask(&_attributes, &mask);
    ::posix_spawnattr_setflags(
        &_attributes, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
}

DefaultSignals::~DefaultSignals()
{
    ::posix_spawnattr_destroy(&_attributes);
}

} // namespace quarn::test
