/*
 * Runs a screen fade and a sound fade alongside a dialog's opening or closing. Open and Close
 * start the fades, then Step, called while the dialog is in transition, finishes it once the fader
 * is idle. Until then the dialog stays in its opening or closing state.
 */
#include "velmora/widgets/dialog_fade.h"

#include "quarn/gui/gui_dialog.h"
#include "quarn/resources/texture_cache.h"
#include "velmora/widgets/screen_fader.h"

namespace dialog_fade {

float FadeOrShort(float fade_time)
{
    return fade_time != 0.0f ? fade_time : k_short_fade;
}

void Open(CScreenFader& fader, bool opening, float fade_time)
{
    if (opening && fade_time != 0.0f) {
        // The 255 levels are spread over the fade time: 0.5 gives a speed of 510.
        fader._fade_speed = 255.0f / fade_time;
        if (quarn::engine::rm::texture_cache.available())
            quarn::engine::rm::texture_cache->DiscardAll(false);
        fader.FadeIn(255, 0);
    } else {
        fader.SetFade(0);
    }
}

void Close(CScreenFader& fader, const quarn::channel_handle& channel, bool closing, float fade_time)
{
    if (!closing) {
        if (channel)
            channel->SlideTo(k_short_fade, 0, -101, -1.0f);
        return;
    }
    // With no fade time the fader is left alone, yet the sound still slides out over k_short_fade.
    if (fade_time != 0.0f) {
        fader._fade_speed = 255.0f / fade_time;
        fader.FadeOut(0, 255);
    }
    if (channel)
        channel->SlideTo(FadeOrShort(fade_time), 0, -101, -1.0f);
}

bool Step(quarn::CGuiDialog& dialog, const CScreenFader& fader)
{
    switch (dialog.GetViewState()) {
    case quarn::view_closing:
        if (fader.IsIdle())
            dialog.FinishClosing();
        return true;
    case quarn::view_opening:
        if (fader.IsIdle())
            dialog.FinishOpening();
        return true;
    default:
        return false;
    }
}

} // namespace dialog_fade
