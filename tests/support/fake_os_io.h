#pragma once

#include "quarn/os/os_io.h"

#include <string>
#include <vector>

namespace quarn::test {

// Files through the C library, with folders and their properties set by the test.
class FakeOsIo : public IOsIo {
public:
    FakeOsIo() = default;
    explicit FakeOsIo(std::string exec, std::string work = "")
        : exec_folder(std::move(exec))
        , work_folder(std::move(work))
    {
    }

    std::string exec_folder; // GetExecFolder
    std::string work_folder; // GetWorkFolder
    bool exec_saveable = true; // IsSaveableFolder(exec_folder)
    bool work_saveable = true; // IsSaveableFolder(work_folder)
    bool exec_removable = false; // IsRemovableFolder(exec_folder)
    bool create_fails = false; // CreateFolder answers false
    // A disk with no room: a file opened for writing is made, but its bytes
    // never land; the flush of the stream (at the latest its close) fails with ENOSPC.
    bool no_room = false;
    int opens = 0; // OpenFile calls

    bool ExistFile(const char* path) override;
    sys::file_handle OpenFile(const char* path, const char* mode) override;
    bool CloseFile(sys::file_handle file) override;
    std::size_t ReadFile(void* buffer, std::size_t size, std::size_t count, sys::file_handle file) override;
    std::size_t WriteFile(
        const void* data, std::size_t size, std::size_t count, sys::file_handle file) override;
    bool WriteFile(const char* text, sys::file_handle file) override;
    bool SeekFile(sys::file_handle file, std::int64_t offset, sys::seek_at origin) override;
    std::int64_t TellFile(sys::file_handle file) override;
    bool FlushFile(sys::file_handle file) override;
    bool RemoveFile(const char* path) override;
    bool ExistFolder(const char* path) override;
    // Creates base + "/" + name (runs of "/" collapsed, the name's own ending kept).
    bool CreateFolder(const char* base, const char* name, std::vector<char>* out) override;
    bool IsSaveableFolder(const char* path) override;
    const char* GetExecFolder() override { return exec_folder.c_str(); }
    const char* GetAppsFolder() override { return ""; }
    const char* GetWorkFolder() override { return work_folder.c_str(); }
    bool IsRemovableFolder(const char* path) override;
    bool SetCurrentFolder(const char*) override { return false; }
    const char* GetCurrentFolder() override { return ""; }
};

} // namespace quarn::test
