#pragma once

#include "quarn/particles/magic_emitter.h"
#include "quarn/registry/particles.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {

// The particle library binding: particle scripts list particle files whose
// emitters become prototypes by name; emitters are made as copies of them. A
// script may be loaded over several frames (UseScriptStart, then
// UseScriptContinue); the atlases and the names are rebuilt when it finishes.
class IMagic {
public:
    // The whole script at once.
    virtual void UseScript(const char* file) = 0;
    // Opens the script and answers how many particle files it lists; 0 (logged)
    // when it cannot be read. Abandons a load under way.
    virtual std::uint32_t UseScriptStart(const char* file) = 0;
    // Loads the listed files up to index end (exclusive); finishes the script
    // when the last one is done. Nothing when no load is under way.
    virtual void UseScriptContinue(std::uint32_t end) = 0;
    // A copy of the prototype of that name; an emitter waiting for the name when
    // no finished script defines it; null (logged) when the copy fails.
    virtual std::unique_ptr<IMagicEmitter> CreateEmitter(const char* name) = 0;
    virtual std::unique_ptr<IMagicEmitter> CreateEmitter(const std::string& name) = 0;
    // A finished script defines the name.
    virtual bool HasEmitter(const char* name) const = 0;
    virtual bool HasEmitter(const std::string& name) const = 0;
    // The first letter of the last script's "signature"; 0 without one.
    virtual char GetSignature() const = 0;
    // Drops every prototype, atlas and load under way; emitters held by callers
    // give back their library emitters and wait for their names.
    virtual void OffScripts() = 0;

    virtual ~IMagic() = default;
};

} // namespace quarn
