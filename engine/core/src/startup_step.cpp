#include "quarn/core/startup_step.h"

namespace quarn::core {

namespace {

step_watch g_watch = nullptr;

} // namespace

void set_step_watch(step_watch watch)
{
    g_watch = watch;
}

void step_done(const char* name)
{
    if (g_watch)
        g_watch(name);
}

} // namespace quarn::core
