/*
 * Finds the folder the game saves to: picks a base beside the executable or in the work area, asks
 * the OS layer to create the named folder there, and caches the path once that worked. Until then
 * a request repeats the whole search and answers the path it would have used.
 */
#include "store/impl/store.h"

#include "quarn/core/assert.h"
#include "quarn/os/os_io.h"
#include "quarn/registry/os.h"

namespace quarn::kernel_impl {

namespace {

const char k_no_save_folder[] = "File system: no available save folder.";
const char k_unknown_location[] = "File system: unknown save folder location.";

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

CStore::CStore(const IStoreManager::Ini& ini)
    : _location(ini.location)
    , _store_folder_in_exec(ini.store_folder_in_exec)
    , _store_folder_in_work(ini.store_folder_in_work)
{
}

const char* CStore::GetFolder()
{
    return GetFolder(static_cast<StoreFolderLocation>(_location));
}

const char* CStore::GetFolder(StoreFolderLocation location)
{
    // Once the folder is resolved, the location argument no longer matters and the returned
    // pointer stays the same.
    if (!_save_folder.empty())
        return _save_folder.data();

    if (!os::io.available())
        QUARN_FAIL(core::assert_crash, k_no_save_folder);
    IOsIo& io = *os::io.get();

    bool in_exec = false;
    switch (location) {
    case store_in_exec:
        in_exec = true;
        break;
    case store_in_work:
        in_exec = false;
        break;
    // The executable's folder is preferred; the work folder is tested only when that one cannot be
    // written.
    case store_exec_or_work:
        if (io.IsSaveableFolder(io.GetExecFolder()))
            in_exec = true;
        else if (!io.IsSaveableFolder(io.GetWorkFolder()))
            QUARN_FAIL(core::assert_crash, k_no_save_folder);
        break;
    case store_removable_or_work:
        if (io.IsRemovableFolder(io.GetExecFolder()) && io.IsSaveableFolder(io.GetExecFolder()))
            in_exec = true;
        else if (!io.IsSaveableFolder(io.GetWorkFolder()))
            QUARN_FAIL(core::assert_crash, k_no_save_folder);
        break;
    default:
        QUARN_FAIL(core::assert_crash, k_unknown_location);
    }

    // The two fixed locations reach this point without a writability test.
    const char* base = in_exec ? io.GetExecFolder() : io.GetWorkFolder();
    const std::string& name = in_exec ? _store_folder_in_exec : _store_folder_in_work;
    if (!CreateUnder(base, name)) {
        // The game still runs where its folder cannot be made: the path is
        // named (its saves fail with the reason), and the next request tries again.
        _unmade_folder = std::string(base ? base : "");
        if (!_unmade_folder.empty() && !is_separator(_unmade_folder.back()))
            _unmade_folder.push_back('/');
        _unmade_folder += name;
        if (_unmade_folder.empty() || !is_separator(_unmade_folder.back()))
            _unmade_folder.push_back('/');
        // This pointer holds until the next request, which may rebuild the string.
        return _unmade_folder.c_str();
    }

    // The path ends in a separator, followed by its NUL.
    _save_folder.pop_back();
    // CreateUnder leaves at least one character before the NUL, so back() is valid here: "/a/b"
    // becomes "/a/b/".
    if (!is_separator(_save_folder.back()))
        _save_folder.push_back('/');
    _save_folder.push_back('\0');
    return _save_folder.data();
}

bool CStore::CreateUnder(const char* base, const std::string& name)
{
    std::vector<char> path;
    const bool created = os::io->CreateFolder(base, name.c_str(), &path);
    // Keep the text up to its first NUL; an empty path is no folder at all.
    std::vector<char> text;
    for (char c : path) {
        if (c == '\0')
            break;
        text.push_back(c);
    }
    if (!created || text.empty())
        return false;
    text.push_back('\0');
    // Swapped in on success alone: an empty _save_folder is what makes GetFolder try again.
    _save_folder.swap(text);
    return true;
}

core::static_interface<IStoreManager> CreateStore(const IStoreManager::Ini& ini)
{
    return CStore::Create(ini);
}

} // namespace quarn::kernel_impl
