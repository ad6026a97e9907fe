#pragma once

#include "quarn/systems/impl/values_provider.h"

#include <map>
#include <memory>
#include <string>

namespace quarn::engine_impl {

class CValuesSystem : public IValues, public IValuesProvider, public core::singleton<CValuesSystem> {
public:
    static core::static_interface<IValuesProvider> Create() { return create<IValuesProvider>(); }

    CValuesSystem();
    ~CValuesSystem() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IValues> GetValuesSystem() override { return face<IValues>(); }

    bool Create(const std::string& name, CGameValue::updater update, const core::param& value,
        const core::param& first, const core::param& second) override;
    bool Create(const std::string& name, const core::param& value) override;
    CGameValue* Get(const std::string& name) override;
    CGameValue* Find(const std::string& name) override;

private:
    std::map<std::string, std::unique_ptr<CGameValue>> _values;
};

} // namespace quarn::engine_impl
