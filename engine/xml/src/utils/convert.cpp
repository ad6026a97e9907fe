#include "quarn/xml/convert.h"

#include "quarn/core/param.h"

namespace quarn::convert {

bool to_bool(const std::string& text)
{
    if (core::param(text).as_int() != 0)
        return true;
    return text.find("true") != std::string::npos || text.find("TRUE") != std::string::npos;
}

} // namespace quarn::convert
