#pragma once

namespace quarn::desktop {

// The X display going away under the game (its server killed, the session
// logged out). Xlib then calls its I/O error handler, whose default exits; the
// exit handlers would destroy the window on the dead connection, which waits
// for the server forever and keeps the save folder locked. Instead the run
// ends where the loss is found: it saves as closing the window does (files
// need no display), says on standard error and in the log which display went,
// and exits 1 at once, running no destructor; the save folder's lock goes with
// the process.
class CDisplayLoss {
public:
    // What the end saves before it exits, while there is a game to save. It
    // must not reach the display.
    using Save = void (*)();

    // Takes Xlib's I/O error handler, before SDL opens the display, so that a
    // display lost while the window is being made ends the start the same way.
    // Until WindowMade, a crash once the display has gone ends so too: the GL
    // library's display code may read a reply the dead connection never gave
    // before Xlib notices. Nothing where no X library can be loaded.
    static void Watch();
    // The window and its GL context are made: a crash is a crash again.
    static void WindowMade();
    // Says on standard error that the display went away, when its local X server
    // takes no connection; nothing otherwise.
    static void SayIfLost();
    // The save the end runs; null for none (before the game is up, after it is gone).
    static void SetSave(Save save);
};

} // namespace quarn::desktop
