#pragma once

#include <cstddef>
#include <filesystem>

namespace quarn::test {

// How many file descriptors the process has open now.
inline std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace quarn::test
