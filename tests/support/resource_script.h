#pragma once

// A resource script of the given entries, as the caches read one.
#include <string>

namespace quarn::test {

inline std::string ResourceScript(const std::string& body)
{
    return "<ResourceScript>" + body + "</ResourceScript>";
}

} // namespace quarn::test
