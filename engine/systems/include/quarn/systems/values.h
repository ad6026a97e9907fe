#pragma once

#include "quarn/core/param.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/game_value.h"

#include <string>

namespace quarn {

// The process-wide store of named values, created once and kept until shut-down.
class IValues {
public:
    // False for an empty name, a name already present (which stays untouched) or
    // when the value cannot be allocated.
    virtual bool Create(const std::string& name, CGameValue::updater update, const core::param& value,
        const core::param& first, const core::param& second)
        = 0;
    // A constant: no updater, both extras the integer 0.
    virtual bool Create(const std::string& name, const core::param& value) = 0;
    // The value; a name never created is a level-0 assert.
    virtual CGameValue* Get(const std::string& name) = 0;
    // The value, or null.
    virtual CGameValue* Find(const std::string& name) = 0;

    virtual ~IValues() = default;

    // The found value converted to T, or the default when there is none.
    template <class T> T FindVal(const std::string& name, const T& def);
};

template <> inline std::string IValues::FindVal<std::string>(const std::string& name, const std::string& def)
{
    const CGameValue* value = Find(name);
    return value ? value->_value.as_string() : def;
}

template <> inline int IValues::FindVal<int>(const std::string& name, const int& def)
{
    const CGameValue* value = Find(name);
    return value ? value->_value.as_int() : def;
}

template <> inline float IValues::FindVal<float>(const std::string& name, const float& def)
{
    const CGameValue* value = Find(name);
    return value ? value->_value.as_float() : def;
}

} // namespace quarn
