#pragma once

#include "quarn/core/buffer.h"
#include "quarn/core/dynamic_interface.h"
#include "quarn/kernel/read_data.h"
#include "quarn/kernel/write_data.h"
#include "quarn/registry/kernel.h"

#include <cstdint>

namespace quarn {

namespace core {
class ustring;
}

using read_data_handle = core::dynamic_interface<IReadData>;
using write_data_handle = core::dynamic_interface<IWriteData>;
using buffer_handle = core::dynamic_interface<core::buffer>;

// A deleter for ReadData: frees a block allocated as a byte array (new std::uint8_t[n]).
void delete_memory_array(const void* data);

// The preferences section (IOsIOS) as a read stream over a copy of its bytes;
// null when it was never written or the OS services or file system are missing.
read_data_handle ReadPreferencesSection(const char* name);

// Every read of content: from the resource pak when its table holds the name,
// else from the disk; the locale folder is tried before the plain name. Names
// are normalised (lower case, '/' separators). A null handle means failure.
class IFileSystem {
public:
    virtual bool IsExistFile(const char* name) = 0;
    // The name (locale-prefixed or plain) is in the pak's table.
    virtual bool IsPackedFile(const char* name) = 0;
    // Truncates a disk file to zero length; false for names the pak holds.
    virtual bool ResetFile(const char* name) = 0;
    virtual read_data_handle ReadFile(const char* name) = 0;
    // A stream over caller memory; deleter (may be null) gets data when the stream goes.
    virtual read_data_handle ReadData(const void* data, std::uint32_t size, void (*deleter)(const void*)) = 0;
    virtual read_data_handle ReadData(const buffer_handle& data) = 0;
    // A disk file, appended or truncated; null for names the pak holds.
    virtual write_data_handle WriteFile(const char* name, bool append) = 0;
    virtual write_data_handle WriteData(void* data, std::uint32_t size, std::uint32_t capacity) = 0;
    virtual write_data_handle WriteData(const buffer_handle& data) = 0;

    virtual ~IFileSystem() = default;
};

// Reached through the file system's manager; it has no registry slot.
class IFileSystemInternal {
public:
    // The locale overlay folder, normalised and ending in '/', or empty for none.
    virtual void SetLocaleFolder(const core::ustring& folder) = 0;

    virtual ~IFileSystemInternal() = default;
};

} // namespace quarn
