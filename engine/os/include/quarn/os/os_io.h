#pragma once

#include "quarn/sys/sys_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarn {

// Files and folders. Nothing here logs or throws; failures show in the results.
class IOsIo {
public:
    // False for a null or empty path and for a folder; otherwise whether anything exists there.
    virtual bool ExistFile(const char* path) = 0;
    // A C stream opened with mode ("rb", "wb", "ab", "wt", "at", ...), closed in
    // programs started later; null on failure, for a folder, or for a null or empty
    // path or mode. A stream still open when this layer goes is closed by it.
    virtual sys::file_handle OpenFile(const char* path, const char* mode) = 0;
    // True for a null handle or when the stream closes; false for a handle that is
    // not open here (closed already, or never opened by this layer).
    virtual bool CloseFile(sys::file_handle file) = 0;
    // Whole items read; 0 for a handle not open here or a null buffer.
    virtual std::size_t ReadFile(void* buffer, std::size_t size, std::size_t count, sys::file_handle file)
        = 0;
    // Items written; 0 for a handle not open here or null data.
    virtual std::size_t WriteFile(
        const void* data, std::size_t size, std::size_t count, sys::file_handle file)
        = 0;
    // Writes the text; true only when something was written (an empty text is false).
    virtual bool WriteFile(const char* text, sys::file_handle file) = 0;
    // False for a handle not open here or a failed seek.
    virtual bool SeekFile(sys::file_handle file, std::int64_t offset, sys::seek_at origin) = 0;
    // The stream position; 0 for a handle not open here or when it cannot be read.
    virtual std::int64_t TellFile(sys::file_handle file) = 0;
    // False for a handle not open here or a failed flush.
    virtual bool FlushFile(sys::file_handle file) = 0;
    // True when the file was deleted; a null, empty or missing path is false.
    virtual bool RemoveFile(const char* path) = 0;
    // False for a null or empty path; otherwise whether anything (a folder or a file) exists there.
    virtual bool ExistFolder(const char* path) = 0;
    // Creates base/name with every intermediate folder ('/' and '\\' both separate,
    // runs collapse to one '/') when base is a folder; stores the resulting path with
    // its NUL in out when out is given (it ends in '/' exactly when name ends in a
    // separator). False, out untouched, when base is missing or a folder cannot be
    // made, something else being in the way included.
    virtual bool CreateFolder(const char* base, const char* name, std::vector<char>* out) = 0;
    // True for any non-empty path.
    virtual bool IsSaveableFolder(const char* path) = 0;
    // The folder holding the program's content: $QUARN_CONTENT_DIR, else the
    // executable's folder; absolute, ends in "/", kept for the object's life. A
    // level-0 assert when it cannot be found.
    virtual const char* GetExecFolder() = 0;
    // The system's applications folder; the empty text here, where there is none.
    virtual const char* GetAppsFolder() = 0;
    // The per-user data folder: $QUARN_WORK_DIR, else $XDG_DATA_HOME, else
    // $HOME/.local/share; absolute, without a trailing slash, created with its
    // parents when missing; named even when it cannot be made (nothing is then
    // saved there). A level-0 assert when none is set.
    virtual const char* GetWorkFolder() = 0;
    // False: no folder counts as removable here.
    virtual bool IsRemovableFolder(const char* path) = 0;
    // Changes nothing and answers false.
    virtual bool SetCurrentFolder(const char* path) = 0;
    // The empty text.
    virtual const char* GetCurrentFolder() = 0;

    virtual ~IOsIo() = default;
};

} // namespace quarn
