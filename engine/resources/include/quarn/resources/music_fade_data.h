#pragma once

namespace quarn {

// How far and how long the music is lowered while a sample plays. The neutral
// value lowers nothing.
struct MusicFadeData {
    int volume = -200; // the music volume to fade down to, 0..100
    int hold = 0; // ms the lowering lasts from its start; below 1: no lowering
    int fade = 0; // ms of the fade down and of the fade back
};

} // namespace quarn
