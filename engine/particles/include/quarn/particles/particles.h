#pragma once

#include <string>

namespace quarn::engine::particles {

// The particle layer's part of the engine's start-up record.
struct ini {
    std::string pyro_script;
    std::string magic_script;
    int atlas_width = 1024;
    int atlas_height = 1024;
    int interpolation = 0;
    int loop_mode = 0;
    int position_mode = 0;
};

// Creates the empty pyro system, then the particle library binding, filling
// this layer's two slots in order.
void Create(const ini& p);
// Destroys what Create made, in reverse, emptying the slots; nothing before Create.
void Destroy();

} // namespace quarn::engine::particles

namespace quarn::engine_impl {

// 0 before start-up, 1 with the pyro system, 2 with the binding too.
extern int particles_create_stage;

} // namespace quarn::engine_impl
