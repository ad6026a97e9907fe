/*
 * Counts the moments of the program's start and stops the process when the count reaches a number
 * read from the environment. Begin comes first, as Pass and Frame do nothing until it has set that
 * number. The engine's steps and the frames both end in Pass, so they share one count, which the
 * first menu frame closes.
 */
#include "start_steps.h"

#include "quarn/core/startup_step.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace quarn::desktop {

namespace {

// The first frames are steps whatever they do: the game reads the options in the first.
constexpr std::uint32_t k_first_frames = 3;

// The step the run stops at; 0 for none.
long g_stop = 0;
long g_passed = 0;
// Past the start: no more steps.
bool g_over = false;
std::uint32_t g_frames = 0;
std::uint32_t g_stages = 0;

void Say(const std::string& text)
{
    // Written straight to the descriptor, with no buffer, so the text is out before SIGSTOP halts
    // the process.
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    static_cast<void>(written);
}

void EngineStepDone(const char* name)
{
    CStartSteps::Pass(std::string("the engine's start-up step \"") + name + "\" done");
}

} // namespace

void CStartSteps::Begin()
{
    const char* stop = std::getenv("QUARN_STOP_AT_START_STEP");
    // Text that is no number gives 0, which counts as unset.
    g_stop = stop ? std::strtol(stop, nullptr, 10) : 0;
    if (g_stop <= 0) {
        g_stop = 0;
        return;
    }
    core::set_step_watch(&EngineStepDone);
    Pass("the process's first step");
}

void CStartSteps::Pass(const std::string& what)
{
    if (g_stop == 0 || g_over)
        return;
    const long step = ++g_passed;
    if (step != g_stop)
        return;
    Say("Velmora: stopped at start step " + std::to_string(step) + ": " + what + "\n");
    std::raise(SIGSTOP);
}

void CStartSteps::Frame(std::uint32_t stages, bool menu)
{
    if (g_stop == 0 || g_over)
        return;
    ++g_frames;
    if (menu) {
        // Counted before g_over is set, or Pass would ignore it.
        Pass("the first frame over the main menu");
        g_over = true;
        if (g_passed < g_stop)
            Say("Velmora: the start took " + std::to_string(g_passed) + " steps; it never came to step "
                + std::to_string(g_stop) + ".\n");
        return;
    }
    if (g_frames <= k_first_frames)
        Pass("frame " + std::to_string(g_frames));
    else if (stages != g_stages)
        Pass("the frame after start-up stage " + std::to_string(stages - 1));
    // Kept in the first three frames too, so the fourth is compared with the third.
    g_stages = stages;
}

} // namespace quarn::desktop
