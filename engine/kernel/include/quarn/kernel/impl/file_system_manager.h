#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/core/ustring.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"
#include "quarn/pak/pak_format.h"

#include <string>

namespace quarn::kernel_impl {

// Manager of the file system; every getter answers {null, no_availability} once
// the file system is gone.
class IFileSystemManager : public core::ISingleton {
public:
    struct Ini {
        // Below 2 the process's current folder becomes the executable's folder first.
        int folder_mode = 1;
        // The locale overlay, already normalised and ending in '/', or empty for none.
        core::ustring locale_folder;
        // The key the pak's table and files are enciphered with; the pak builder must use the same.
        std::string pak_key = pak::default_key;
    };

    virtual core::static_interface<IFileSystem> GetFileSystem() = 0;
    virtual core::static_interface<IFileSystemInternal> GetFileSystemInternal() = 0;
    // True while a pak is open.
    virtual bool IsUsePack() = 0;
};

// The file system over the pak at pak_path (null: no pak, content comes from the
// disk alone). A pak that does not open is worked around with an info message; a
// pak that opens but is not a valid pak is a level-0 assert. The log may be empty.
core::static_interface<IFileSystemManager> CreatePakFileSystem(
    const core::static_interface<ILog>& log, const char* pak_path, const IFileSystemManager::Ini& ini);

} // namespace quarn::kernel_impl
