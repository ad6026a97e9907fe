#pragma once

#include "synth.h"

#include <string>
#include <vector>

namespace sound_maker {

struct Effect {
    std::string name; // file name without folder
    Buffer samples; // mono
};

// The short effects, each normalised and softened at its ends.
std::vector<Effect> MakeEffects();

// The music loop as interleaved stereo; its end joins its start seamlessly.
Buffer MakeMusicLoop();
// The title theme of the splash and loading, interleaved stereo, fading out at its end.
Buffer MakeSplashTheme();
// The intro's theme, interleaved stereo, fading out at its end.
Buffer MakeIntroTheme();
// The menu's loop, interleaved stereo; its end joins its start.
Buffer MakeMenuLoop();
// The epoch selector's loop, interleaved stereo; its end joins its start.
Buffer MakeEpochLoop();
// Wind for the scenes' sound themes, interleaved stereo, looping.
Buffer MakeBreezeLoop();
// Birdsong for the scenes' sound themes.
Effect MakeBirdSong();

} // namespace sound_maker
