#include "values_system.h"

#include "quarn/core/assert.h"
#include "quarn/core/strings.h"
#include "quarn/kernel/log.h"

#include <new>

namespace quarn::engine_impl {

core::static_interface<IValuesProvider> CreateValuesSystem()
{
    return CValuesSystem::Create();
}

CValuesSystem::CValuesSystem()
{
    if (kernel::log.available())
        kernel::log->Debug("Values system creating...");
}

CValuesSystem::~CValuesSystem()
{
    if (kernel::log.available())
        kernel::log->Debug("Values system destroying...");
}

bool CValuesSystem::Create(const std::string& name, CGameValue::updater update, const core::param& value,
    const core::param& first, const core::param& second)
{
    if (name.empty() || _values.count(name))
        return false;
    std::unique_ptr<CGameValue> created(new (std::nothrow) CGameValue(name, update, value, first, second));
    if (!created)
        return false;
    _values.emplace(name, std::move(created));
    return true;
}

bool CValuesSystem::Create(const std::string& name, const core::param& value)
{
    return Create(name, nullptr, value, core::param(0), core::param(0));
}

CGameValue* CValuesSystem::Get(const std::string& name)
{
    CGameValue* value = Find(name);
    if (!value)
        QUARN_FAIL(
            core::assert_crash, core::make_str("Try to obtain uncreated game value %s.", name.c_str()));
    return value;
}

CGameValue* CValuesSystem::Find(const std::string& name)
{
    const auto found = _values.find(name);
    return found == _values.end() ? nullptr : found->second.get();
}

} // namespace quarn::engine_impl
