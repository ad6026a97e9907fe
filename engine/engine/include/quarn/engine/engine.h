#pragma once

#include "quarn/kernel/kernel.h"
#include "quarn/particles/particles.h"
#include "quarn/resources/rm.h"

#include <string>

namespace quarn::engine {

// The whole engine's start-up record.
struct ini {
    kernel::ini kernel;
    rm::ini rm;
    particles::ini particles;
    int particles_system = 0;
    bool loop_clear = true;
    float loop_fps = 60.0f; // 0: no target rate
    bool loop_show_status = false;
    std::string loop_status_style; // a label style of the locale
    std::string cursor_default;
    bool cursor_custom = false;
};

// Creates the OS services, the kernel, the resource manager and the engine
// systems in order, logging each phase's time, and fills every registry slot it
// has a service for. Sets the record's locale name (cleared when the locale has
// no settings file). What a service throws passes through; Destroy then undoes
// exactly the steps that were completed.
void Create(ini& e);
// Takes the engine down in reverse; safe after a partial start-up, and does
// nothing when nothing was created.
void Destroy();

} // namespace quarn::engine

namespace quarn::engine_impl {

// 0 before start-up, 13 when the engine stands.
extern int engine_create_stage;

} // namespace quarn::engine_impl
