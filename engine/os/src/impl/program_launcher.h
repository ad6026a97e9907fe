#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace quarn::os_impl {

// A program started to be watched: its process, or 0 when an installed launcher
// (tests) took it and answered at once.
struct watched_program {
    bool started = false;
    pid_t pid = 0;
};

// Starts the program as a child of this process, in a session of its own, so
// that its end can be learnt (EndOfWatchedProgram). Through an installed
// launcher it is handed over as LaunchProgram does.
watched_program LaunchWatchedProgram(const std::vector<std::string>& arguments);

// What became of a watched child, without waiting: running (false), else true
// with whether it ended with status 0. A child that has ended is reaped here.
bool EndOfWatchedProgram(pid_t pid, bool& succeeded);

} // namespace quarn::os_impl
