#pragma once

#include "quarn/gui/resultable.h"
#include "quarn/gui/widget.h"
#include "velmora/widgets/screen_fader.h"

#include <memory>

// The waits and reads a scene's crossing steps are made of; a missing widget
// never holds a crossing up.
namespace crossing_steps {

inline bool Opening(const quarn::AWidget* widget)
{
    return widget && widget->GetViewState() == quarn::view_opening;
}

inline bool Closing(const quarn::AWidget* widget)
{
    return widget && widget->GetViewState() == quarn::view_closing;
}

inline bool Done(const std::shared_ptr<CScreenFader>& fader)
{
    return !fader || fader->IsIdle();
}

// The picture under the fader reads: it is gone, or lifts and is no darker than
// a dialog's dim. A crossing back to play ends then; the rest lifts by itself.
inline bool Uncovered(const std::shared_ptr<CScreenFader>& fader)
{
    return !fader || fader->Uncovers();
}

// The holder's result, cleared as it is read.
inline int Take(quarn::AResultable* holder)
{
    if (!holder)
        return 0;
    const int code = holder->GetResult();
    holder->ClearResult();
    return code;
}

} // namespace crossing_steps
