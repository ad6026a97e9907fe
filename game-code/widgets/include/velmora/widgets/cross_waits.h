#pragma once

#include "quarn/gui/resultable.h"
#include "quarn/gui/widget.h"
#include "velmora/widgets/screen_fader.h"

#include <memory>

// What a crossing's step waits for: a widget that has finished opening or
// closing (a missing one never holds it up), a fader at rest, and a result read
// once and cleared.
namespace cross_waits {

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

inline int Take(quarn::AResultable* holder)
{
    if (!holder)
        return 0;
    const int code = holder->GetResult();
    holder->ClearResult();
    return code;
}

} // namespace cross_waits
