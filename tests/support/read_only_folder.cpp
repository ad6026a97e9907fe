#include "read_only_folder.h"

#include "own_mounts.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn::test {

bool MakeFolderReadOnly(const std::string& path)
{
    if (::geteuid() != 0)
        return ::chmod(path.c_str(), 0555) == 0;
    return EnterOwnMounts() && ::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0
        && ::mount(nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void RestoreFolder(const std::string& path)
{
    ::chmod(path.c_str(), 0755);
}

} // namespace quarn::test
