#pragma once

// The signals the program takes over at its start. A signal ignored at start
// (nohup, a parent's choice) stays ignored.
namespace quarn::desktop {

// SIGHUP, which the program gets when the terminal it was started from closes,
// ends the run as SIGTERM does: SDL turns SIGTERM into its quit event, which
// saves and exits as closing the window does (before SDL is up, and once it is
// down, SIGTERM's default ends the program).
void EndOnHangUpAsOnTerminate();

// A write to a connection whose other end has gone (the X server's above all)
// fails with EPIPE rather than ending the program without a word: Xlib then
// calls its I/O error handler, which tells that the display went away. A
// handler that does nothing, not SIG_IGN, so that the programs the game starts
// (the browser, the message helper) get the default back.
void FailWritesToBrokenPipes();

} // namespace quarn::desktop
