#pragma once

namespace quarn::kernel_impl {

// The DirectInput scan code (1..255) of an SDL scancode; 0 for keys without one.
int MapScancodeToKey(int sdl_scancode);

} // namespace quarn::kernel_impl
