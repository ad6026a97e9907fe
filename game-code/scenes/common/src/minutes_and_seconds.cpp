/*
 * Splits seconds into whole minutes and leftover whole seconds, dropping fractions, and passes
 * both to a label as parameters: 125.7 gives 2 and 5.
 */
#include "velmora/scenes/common/minutes_and_seconds.h"

#include "quarn/core/param.h"
#include "quarn/gui/gui_label.h"
#include "quarn/objects/label.h"

MinutesAndSeconds SplitMinutes(float seconds)
{
    const int minutes = static_cast<int>(seconds * (1.0f / 60.0f));
    return { minutes, static_cast<int>(seconds - 60.0f * static_cast<float>(minutes)) };
}

void ShowMinutesAndSeconds(quarn::CGuiLabel& label, float seconds)
{
    const MinutesAndSeconds split = SplitMinutes(seconds);
    label.GetLabel().SetParamRef(quarn::core::param(split.minutes), quarn::core::param(split.seconds));
}
