#include "save_folder_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace quarn::desktop {

namespace {

std::string Reason(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// Saving makes new files beside the old ones; a folder that takes none saves nothing.
bool CanCreateFiles(const std::string& folder, std::string& reason)
{
    std::string pattern = folder + ".write-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int probe = ::mkstemp(name.data());
    if (probe < 0) {
        reason = Reason("cannot create files in " + folder, errno);
        return false;
    }
    ::close(probe);
    ::unlink(name.data());
    return true;
}

} // namespace

const char* const CSaveFolderLock::_s_file_name = "velmora.lock";

CSaveFolderLock::CSaveFolderLock(const std::string& folder)
{
    const std::string path = folder + _s_file_name;
    _file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (_file < 0 && errno == ENOENT) {
        // The folder could not be made: its own reason tells why, not the lock's.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            _state = unwritable;
            _reason = "cannot create " + folder + ": " + error.message();
            return;
        }
        _file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    if (_file < 0) {
        // Where no lock can be made, no other copy can save either.
        _state = unwritable;
        _reason = Reason("cannot create " + path, errno);
        return;
    }
    if (::flock(_file, LOCK_EX | LOCK_NB) != 0) {
        _state = errno == EWOULDBLOCK ? busy : unwritable;
        _reason = Reason("cannot lock " + path, errno);
        return;
    }
    if (!CanCreateFiles(folder, _reason))
        _state = unwritable;
}

CSaveFolderLock::~CSaveFolderLock()
{
    if (_file >= 0)
        ::close(_file);
}

} // namespace quarn::desktop
