#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/systems/text.h"

namespace quarn::engine_impl {

// Manager of the text system; GetTextSystem answers {null, no_availability} once it is gone.
class ITextProvider : public core::ISingleton {
public:
    virtual core::static_interface<IText> GetTextSystem() = 0;
};

// Creates the text system; it holds no state and logs nothing when made or destroyed.
core::static_interface<ITextProvider> CreateTextSystem();

} // namespace quarn::engine_impl
