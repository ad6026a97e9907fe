#include "signals.h"

#include <csignal>

namespace quarn::desktop {

namespace {

// Only what is safe in a signal handler: the terminate signal takes SDL's own way.
void OnHangUp(int)
{
    std::raise(SIGTERM);
}

// The write that raised it answers EPIPE; that is all it takes.
void OnBrokenPipe(int)
{
}

void TakeUnlessIgnored(int signal, void (*handler)(int))
{
    struct sigaction old { };
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
        return;
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

void EndOnHangUpAsOnTerminate()
{
    TakeUnlessIgnored(SIGHUP, &OnHangUp);
}

void FailWritesToBrokenPipes()
{
    TakeUnlessIgnored(SIGPIPE, &OnBrokenPipe);
}

} // namespace quarn::desktop
