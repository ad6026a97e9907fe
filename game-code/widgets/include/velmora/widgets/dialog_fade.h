#pragma once

#include "quarn/kernel/channel.h"

class CScreenFader;
namespace quarn {
class CGuiDialog;
}

// The fade in and out the splash and loading dialogs share: each opens from
// black and closes to black through its own fader, its sound following.
namespace dialog_fade {

// A sound fades this long when its dialog does not.
inline constexpr float k_short_fade = 0.1f;

// fade_time, or the short fade when it is 0.
float FadeOrShort(float fade_time);
// As the dialog opens: from black to clear over fade_time (the textures are
// given back first, so the new picture loads fresh); at once when not opening
// or without a fade time.
void Open(CScreenFader& fader, bool opening, float fade_time);
// As the dialog closes: to black over fade_time, the sound fading with it; an
// instant close only fades the sound, shortly.
void Close(CScreenFader& fader, const quarn::channel_handle& channel, bool closing, float fade_time);
// While the dialog opens or closes: finishes that once the fader is idle and
// answers true; false when the dialog is neither opening nor closing.
bool Step(quarn::CGuiDialog& dialog, const CScreenFader& fader);

} // namespace dialog_fade
