#pragma once

#include <filesystem>
#include <string>

namespace quarn::test {

// The folder the test program was built into, beside the game and its pak.
// Found at run time rather than compiled in, so that the compiler cache shares
// the tests between clones in different folders.
inline const char* TestBinDir()
{
    static const std::string dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    return dir.c_str();
}

} // namespace quarn::test
