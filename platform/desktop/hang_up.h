#pragma once

namespace quarn::desktop {

// SIGHUP, which the program gets when the terminal it was started from closes,
// ends the run as SIGTERM does: SDL turns SIGTERM into its quit event, which
// saves and exits as closing the window does (before SDL is up, and once it is
// down, SIGTERM's default ends the program). A SIGHUP ignored at start (nohup)
// stays ignored.
void EndOnHangUpAsOnTerminate();

} // namespace quarn::desktop
