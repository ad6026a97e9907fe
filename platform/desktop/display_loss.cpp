#include "display_loss.h"

#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace quarn::desktop {

namespace {

using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

CDisplayLoss::Save g_save = nullptr;
// The display's name as SDL opens it, kept from the start: the environment may change.
std::string g_display;

int EndOnLoss(void*)
{
    // A save that reached the display again would come back here: it ends at once.
    static bool ending = false;
    if (!ending) {
        ending = true;
        const std::string message = "the display '" + g_display
            + "' went away (its X server ended or the session closed); "
            + (g_save ? "the game saves and stops." : "the game stops.");
        std::fprintf(stderr, "Velmora: %s\n", message.c_str());
        if (kernel::log.available())
            kernel::log->Error("Error: %s", message.c_str());
        if (g_save)
            g_save();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(1);
}

} // namespace

void CDisplayLoss::Watch()
{
    const char* display = std::getenv("DISPLAY");
    g_display = display ? display : "";
    // SDL loads the same library later; the handler is the library's, for every display.
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11)
        return;
    const auto set = reinterpret_cast<SetIoErrorHandler>(SDL_LoadFunction(x11, "XSetIOErrorHandler"));
    if (set)
        set(&EndOnLoss);
}

void CDisplayLoss::SetSave(Save save)
{
    g_save = save;
}

} // namespace quarn::desktop
