#pragma once

#include <cstddef>
#include <string>

namespace quarn::test {

// Gives this process, and the processes it starts afterwards, mounts of their
// own: a mount namespace, entered as root, or by another user as root of a user
// namespace of its own where the system allows one. Meant for a child process
// (RunInChild): the namespace is the process's for good. False when neither way
// is open here.
bool EnterOwnMounts();

// Mounts an empty file system of the given bytes in memory over the folder
// (after EnterOwnMounts); false when it cannot.
bool MountSmallFolder(const std::string& path, std::size_t bytes);

// Fills the file system the file is made on up to its last byte: new files can
// still be made there, but take no byte, as on a full disk.
bool FillDisk(const std::string& file);

} // namespace quarn::test
