#include "quarn/core/param.h"

#include <cstdio>
#include <cstdlib>

namespace quarn::core {

const param param::zero {};

const std::string& param::empty_string()
{
    static const std::string empty;
    return empty;
}

bool param::operator==(const param& other) const
{
    if (_type != other._type)
        return false;
    switch (_type) {
    case kind_int:
        return _int == other._int;
    case kind_float:
        return _float == other._float;
    case kind_string:
        return _string == other._string;
    default:
        return true;
    }
}

bool param::is_zero() const
{
    switch (_type) {
    case kind_int:
        return _int == 0;
    case kind_float:
        return _float == 0.0f;
    case kind_string:
        return _string.empty();
    default:
        return true;
    }
}

int param::as_int() const
{
    switch (_type) {
    case kind_int:
        return _int;
    case kind_float:
        return static_cast<int>(_float);
    case kind_string: {
        if (_string.find('x') != std::string::npos) {
            unsigned value = 0;
            return std::sscanf(_string.c_str(), "%x", &value) == 1 ? static_cast<int>(value) : 0;
        }
        return static_cast<int>(std::strtol(_string.c_str(), nullptr, 10));
    }
    default:
        return 0;
    }
}

float param::as_float() const
{
    switch (_type) {
    case kind_int:
        return static_cast<float>(_int);
    case kind_float:
        return _float;
    case kind_string:
        return std::strtof(_string.c_str(), nullptr);
    default:
        return 0.0f;
    }
}

const std::string& param::as_string() const
{
    char text[100];
    switch (_type) {
    case kind_string:
        return _string;
    case kind_int:
        std::snprintf(text, sizeof text, "%d", _int);
        _string = text;
        return _string;
    case kind_float:
        std::snprintf(text, sizeof text, "%f", static_cast<double>(_float));
        _string = text;
        return _string;
    default:
        _string.clear();
        return _string;
    }
}

} // namespace quarn::core
