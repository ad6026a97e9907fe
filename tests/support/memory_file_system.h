#pragma once

#include "quarn/kernel/file_system.h"

#include <map>
#include <string>

namespace quarn::test {

// An IFileSystem for tests: files added with AddFile are served from memory (they
// play the pak: names are normalised, and they count as packed and read-only);
// any other name is read from and written to the disk as given. Streams are
// plain memory or stdio streams.
class MemoryFileSystem : public IFileSystem {
public:
    void AddFile(const std::string& name, const std::string& bytes);
    // How many ReadFile calls found the name (memory or disk).
    int ReadCount(const std::string& name) const;

    bool IsExistFile(const char* name) override;
    bool IsPackedFile(const char* name) override;
    bool ResetFile(const char* name) override;
    read_data_handle ReadFile(const char* name) override;
    read_data_handle ReadData(const void* data, std::uint32_t size, void (*deleter)(const void*)) override;
    read_data_handle ReadData(const buffer_handle& data) override;
    write_data_handle WriteFile(const char* name, bool append) override;
    write_data_handle WriteData(void* data, std::uint32_t size, std::uint32_t capacity) override;
    write_data_handle WriteData(const buffer_handle& data) override;

private:
    // The memory file's entry, or null.
    const std::string* Find(const char* name) const;

    std::map<std::string, std::string> _files;
    std::map<std::string, int> _reads;
};

} // namespace quarn::test
