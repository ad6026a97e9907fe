#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/particles/pyro.h"

#include <string>

namespace quarn::engine_impl {

// Manager of the empty second backend.
class IPyroProvider : public core::ISingleton {
public:
    struct Ini {
        std::string script; // kept for the record; not used
    };

    virtual core::static_interface<IPyro> GetPyroSystem() = 0;
};

core::static_interface<IPyroProvider> CreateEmptyPyroSystem(const IPyroProvider::Ini& ini);

} // namespace quarn::engine_impl
