#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/systems/cursor.h"
#include "quarn/systems/cursor_internal.h"

#include <string>

namespace quarn::engine_impl {

// Manager of the cursor system.
class ICursorProvider : public core::ISingleton {
public:
    struct Ini {
        std::string default_cursor; // alias of the cursor cache
        bool custom = false; // the engine draws the cursor
    };

    virtual core::static_interface<ICursor> GetCursorSystem() = 0;
    virtual core::static_interface<ICursorInternal> GetCursorInternalSystem() = 0;
};

// Creates the cursor system ("Cursor system creating...") with the default
// cursor applied. It reads the cursor and sprite caches, the particles system,
// the mouse and the window through their slots.
core::static_interface<ICursorProvider> CreateCursorSystem(const ICursorProvider::Ini& ini);

} // namespace quarn::engine_impl
