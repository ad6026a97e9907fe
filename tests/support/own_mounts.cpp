#include "own_mounts.h"

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace quarn::test {

namespace {

bool WriteText(const char* path, const std::string& text)
{
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool written = ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(file) == 0 && written;
}

} // namespace

bool EnterOwnMounts()
{
    if (::geteuid() != 0) {
        const std::string uid = std::to_string(::geteuid());
        const std::string gid = std::to_string(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteText("/proc/self/setgroups", "deny")
            || !WriteText("/proc/self/uid_map", "0 " + uid + " 1")
            || !WriteText("/proc/self/gid_map", "0 " + gid + " 1"))
            return false;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Nothing mounted here reaches the mounts of the rest of the machine.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool MountSmallFolder(const std::string& path, std::size_t bytes)
{
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    return ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool FillDisk(const std::string& file)
{
    const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return false;
    // Large pieces while they fit, then smaller ones down to a byte.
    const std::vector<char> zeros(64 * 1024, 0);
    bool full = false;
    for (std::size_t piece = zeros.size(); piece > 0; piece /= 2) {
        for (;;) {
            const ssize_t written = ::write(out, zeros.data(), piece);
            if (written == static_cast<ssize_t>(piece))
                continue;
            full = full || (written < 0 && errno == ENOSPC);
            break;
        }
    }
    return ::close(out) == 0 && full;
}

} // namespace quarn::test
