#include "quarn/precache/precache_format.h"

namespace quarn::precache {

std::string HdName(const std::string& file)
{
    const std::string::size_type dot = file.find('.');
    if (dot == std::string::npos)
        return {};
    return file.substr(0, dot) + "_hd" + file.substr(dot);
}

} // namespace quarn::precache
