#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/particles/magic.h"

#include <string>

namespace quarn::engine_impl {

// Manager of the particle library binding.
class IMagicProvider : public core::ISingleton {
public:
    struct Ini {
        std::string script; // used at once when not empty
        int atlas_width = 1024;
        int atlas_height = 1024;
        int interpolation = 0; // 0 each emitter's own, 1 on, any other value off
        int loop_mode = 0; // given to every loaded emitter: 1 loops
        int position_mode = 0; // 1: loaded emitters carry their particles along
    };

    virtual core::static_interface<IMagic> GetMagicSystem() = 0;
};

// Creates the binding ("Magic particles system creating..."); it registers its
// particle render state with the graphics system's slot.
core::static_interface<IMagicProvider> CreateMagicSystem(const IMagicProvider::Ini& ini);

} // namespace quarn::engine_impl
