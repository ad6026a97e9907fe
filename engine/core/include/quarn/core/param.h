#pragma once

#include <string>

namespace quarn::core {

// A small variant carried by events, named values and text formatting:
// empty, integer, float or string.
class param {
public:
    enum kind : int { kind_empty = 0, kind_int = 1, kind_float = 2, kind_string = 3 };

    param() = default;
    param(int value)
        : _type(kind_int)
        , _int(value)
    {
    } // NOLINT: values convert freely
    param(unsigned value)
        : param(static_cast<int>(value))
    {
    } // NOLINT
    param(float value)
        : _type(kind_float)
        , _float(value)
    {
    } // NOLINT
    param(double value)
        : param(static_cast<float>(value))
    {
    } // NOLINT
    param(const std::string& value)
        : _type(kind_string)
        , _string(value)
    {
    } // NOLINT
    param(const char* value)
        : _type(kind_string)
        , _string(value ? value : "")
    {
    } // NOLINT

    // False when the kinds differ; 1 and 1.0 are not equal.
    bool operator==(const param& other) const;
    bool operator!=(const param& other) const { return !(*this == other); }

    // Integer 0, float 0.0, empty string or an empty param.
    bool is_zero() const;
    // A float toward zero; a string holding an "x" as hexadecimal, other strings
    // by their leading decimal digits; 0 for nothing readable.
    int as_int() const;
    // A string read as a decimal real, 0 when it is not a number.
    float as_float() const;
    // The text; numbers are printed ("%d", "%f") into the param's own string, so the
    // reference lives as long as the param and changes on the next call.
    const std::string& as_string() const;

    int type() const { return _type; }

    static const param zero;
    static const std::string& empty_string();

    // Fields are public as the formatting and observer code read them by kind.
    int _type = kind_empty;
    int _int = 0;
    float _float = 0.0f;
    mutable std::string _string;
};

} // namespace quarn::core
