#pragma once

#include <cstdint>
#include <string>

namespace quarn::desktop {

// The moments of the program's start, numbered alike in every run, so that a
// test can end a run at each in turn. With QUARN_STOP_AT_START_STEP=N in the
// environment the process stops itself (SIGSTOP) at the Nth, says which on
// standard error, and goes on once continued (SIGCONT), whatever was done to it
// meanwhile (a signal sent, its display killed). The steps: the process's first,
// the shell's own, each of the engine's start-up steps, the first frames and
// each frame after one of the game's start-up stages ran; the last is the first
// frame over the main menu. A start that ends short of the step says so.
// Without the variable nothing stops.
class CStartSteps {
public:
    // Reads the environment and watches the engine's start-up steps: the
    // process's first step.
    static void Begin();
    // A step passed, named by what for the test's messages.
    static void Pass(const std::string& what);
    // A frame is to run: stages is how many of the game's start-up stages have
    // run, menu whether the main menu is up.
    static void Frame(std::uint32_t stages, bool menu);
};

} // namespace quarn::desktop
