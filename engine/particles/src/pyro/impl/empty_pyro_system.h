#pragma once

#include "quarn/particles/impl/pyro_provider.h"

namespace quarn::engine_impl {

// Fills the slot of the second particle backend: it knows no emitters.
class CEmptyPyroSystem : public IPyro, public IPyroProvider, public core::singleton<CEmptyPyroSystem> {
public:
    static core::static_interface<IPyroProvider> Create(const Ini& ini) { return create<IPyroProvider>(ini); }

    explicit CEmptyPyroSystem(const Ini& ini);
    ~CEmptyPyroSystem() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IPyro> GetPyroSystem() override { return face<IPyro>(); }

    std::unique_ptr<IMagicEmitter> CreateEmitter(const char*) override { return nullptr; }
    std::unique_ptr<IMagicEmitter> CreateEmitter(const std::string&) override { return nullptr; }
    bool HasEmitter(const char*) const override { return false; }
    bool HasEmitter(const std::string&) const override { return false; }
    char GetSignature() const override { return 0; }
};

} // namespace quarn::engine_impl
