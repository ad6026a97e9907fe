#pragma once

#include "quarn/particles/magic_emitter.h"
#include "quarn/registry/particles.h"

#include <memory>
#include <string>

namespace quarn {

// The slot of a second particle backend, which this build does not have: it
// knows no emitters.
class IPyro {
public:
    // Always null.
    virtual std::unique_ptr<IMagicEmitter> CreateEmitter(const char* name) = 0;
    virtual std::unique_ptr<IMagicEmitter> CreateEmitter(const std::string& name) = 0;
    // Always false.
    virtual bool HasEmitter(const char* name) const = 0;
    virtual bool HasEmitter(const std::string& name) const = 0;
    // Always 0.
    virtual char GetSignature() const = 0;

    virtual ~IPyro() = default;
};

} // namespace quarn
