#pragma once

// Broadcast by the game every frame while cheats are on, and by a panel with the
// key pressed; the scenes' cheat keys answer it.
inline constexpr int k_debug_key_event = 1001;
