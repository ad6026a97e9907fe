#pragma once

#include "fake_os_io.h"
#include "quarn/core/static_interface.h"
#include "quarn/kernel/impl/file_system_manager.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "recording_log.h"
#include "scoped_slot.h"
#include "temp_dir.h"

#include <filesystem>

namespace quarn::test {

// The built pak as the game reads it: through the pak file system, from a
// current folder that holds nothing, so every read comes from the pak. The log
// records what the file system reports; the file system itself is not put in
// its registry slot.
class PakContent {
public:
    explicit PakContent(const char* pak);
    ~PakContent();
    PakContent(const PakContent&) = delete;
    PakContent& operator=(const PakContent&) = delete;

    bool IsUsePack() { return _manager->IsUsePack(); }
    IFileSystem& Files() { return *_manager->GetFileSystem().get(); }
    RecordingLog& Log() { return _log; }

private:
    TempDir _dir;
    std::filesystem::path _previous;
    FakeOsIo _io;
    ScopedSlot<os::layer, IOsIo> _io_slot { os::io, &_io };
    RecordingLog _log;
    ScopedSlot<kernel::layer, ILog> _log_slot { kernel::log, &_log };
    bool _log_on = true;
    core::static_interface<kernel_impl::IFileSystemManager> _manager;
};

} // namespace quarn::test
