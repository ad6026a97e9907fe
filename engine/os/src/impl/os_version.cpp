#include "os_version.h"

#include "quarn/os/impl/os_services_provider.h"

#include <cstdint>
#include <optional>
#include <sys/utsname.h>
#include <vector>

namespace quarn::os_impl {

namespace {

std::optional<std::string>& VersionOverride()
{
    static std::optional<std::string> version;
    return version;
}

// The numeric parts of a version; a part too large for 32 bits is held at the maximum.
std::vector<std::uint32_t> VersionParts(const char* text)
{
    std::vector<std::uint32_t> parts(1, 0);
    for (const char* p = text; *p; ++p) {
        if (*p == '.') {
            parts.push_back(0);
        } else if (*p >= '0' && *p <= '9') {
            std::uint32_t& part = parts.back();
            const std::uint32_t digit = static_cast<std::uint32_t>(*p - '0');
            part = part > (UINT32_MAX - digit) / 10 ? UINT32_MAX : part * 10 + digit;
        } else {
            break;
        }
    }
    return parts;
}

} // namespace

void SetOsVersionOverride(const char* version)
{
    if (version)
        VersionOverride() = std::string(version);
    else
        VersionOverride().reset();
}

std::string OsVersion()
{
    if (VersionOverride())
        return *VersionOverride();
    utsname name {};
    if (uname(&name) != 0)
        return {};
    return name.release;
}

int CompareVersions(const char* a, const char* b)
{
    const std::vector<std::uint32_t> left = VersionParts(a ? a : "");
    const std::vector<std::uint32_t> right = VersionParts(b ? b : "");
    const std::size_t count = left.size() > right.size() ? left.size() : right.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t x = i < left.size() ? left[i] : 0;
        const std::uint32_t y = i < right.size() ? right[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace quarn::os_impl
