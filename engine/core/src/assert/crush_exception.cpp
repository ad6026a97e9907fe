#include "quarn/core/crush_exception.h"

namespace quarn::core {

crush_exception::crush_exception(const char* file, unsigned line, const char* message)
    : _file(file ? file : "")
    , _line(line)
    , _message(message ? message : "no description")
{
}

const char* crush_exception::what() const noexcept
{
    return _message.c_str();
}

} // namespace quarn::core
