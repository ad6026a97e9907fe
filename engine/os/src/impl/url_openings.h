#pragma once

#include "quarn/os/os_run.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quarn::os_impl {

// The pages handed to the desktop's opener ("xdg-open", or "xdg-email" for a
// mail) and what became of each: the opener ends with 0 when a program took the
// page and with an error when none did; one still running after the grace
// period has started a browser in its own stead, which took the page. A refused
// page is told through the presenter given, once (none: the caller tells).
class CUrlOpenings {
public:
    using clock = std::chrono::steady_clock;
    using tell = void (*)(const std::string& address);

    CUrlOpenings(tell refused, clock::duration grace);

    // Starts the opener (a program on PATH) for the address; false when it
    // cannot be started (told at once).
    bool Open(const std::string& address, const char* opener = "xdg-open");
    // The latest opening of the address, looked at now.
    IOsRun::url_state State(const std::string& address);
    // Looks at every opener still deciding, and reaps those that ended.
    void Poll();
    void SetGrace(clock::duration grace) { _grace = grace; }

private:
    struct Opening {
        std::string address;
        pid_t pid = 0;
        clock::time_point started;
        IOsRun::url_state state = IOsRun::url_opening;
    };
    void Decide(Opening& opening, IOsRun::url_state state);

    tell _refused;
    clock::duration _grace;
    // Newest last; decided ones beyond a few are forgotten.
    std::vector<Opening> _openings;
};

} // namespace quarn::os_impl
