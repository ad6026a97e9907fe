#include "hang_up.h"

#include <csignal>

namespace quarn::desktop {

namespace {

// Only what is safe in a signal handler: the terminate signal takes SDL's own way.
void OnHangUp(int)
{
    std::raise(SIGTERM);
}

} // namespace

void EndOnHangUpAsOnTerminate()
{
    struct sigaction old { };
    if (::sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
        return;
    struct sigaction action { };
    action.sa_handler = &OnHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGHUP, &action, nullptr);
}

} // namespace quarn::desktop
