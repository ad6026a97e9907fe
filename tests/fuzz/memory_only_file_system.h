#pragma once

#include "memory_file_system.h"

namespace quarn::test {

// The test file system with the disk shut off: only the files added in memory
// exist, so names a fuzzed input makes up (absolute paths, devices) read nothing.
class MemoryOnlyFileSystem : public MemoryFileSystem {
public:
    bool IsExistFile(const char* name) override { return IsPackedFile(name); }
    bool ResetFile(const char*) override { return false; }
    read_data_handle ReadFile(const char* name) override
    {
        return IsPackedFile(name) ? MemoryFileSystem::ReadFile(name) : read_data_handle();
    }
    write_data_handle WriteFile(const char*, bool) override { return {}; }
};

} // namespace quarn::test
