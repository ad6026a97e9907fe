#pragma once

#include <functional>
#include <string>

namespace quarn::kernel_impl {

// What starting SDL's video for a window came to.
struct VideoStart {
    // SDL's video is up, on a driver the check (when given) took.
    bool started = false;
    // The tries made: more than one when an earlier one failed.
    int tries = 0;
    // Why the last failed try failed; when no try passed, also what the X
    // server's socket answers and how long it was tried. Empty when the first
    // try passed.
    std::string failure;
};

// Refuses a started video driver (SDL's video is stopped again and tried anew)
// by answering false with why in its argument.
using VideoCheck = std::function<bool(std::string& why)>;

// Starts SDL's video subsystem for a window on the display. An open that fails
// may pass a moment later (an X server resets when its last client leaves and
// drops every connection it took but had not yet set up), so a failed try, or one
// the check refuses, is tried again after a wait that doubles from 20 ms, seven
// tries in about 1.3 s; a display that is not there still ends the start promptly.
// Call on the main thread.
VideoStart StartVideo(const VideoCheck& check = {});

// The socket of the local X display DISPLAY names (":N", ":N.S" or "unix:N");
// empty for another kind or none.
std::string LocalXSocket();

// The displays the environment names, for a message about them: "':0' (DISPLAY)",
// "... or 'wayland-0' (WAYLAND_DISPLAY)"; empty when none is named.
std::string NamedDisplays();

} // namespace quarn::kernel_impl
