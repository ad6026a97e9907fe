#pragma once

#include <string>

namespace quarn::test {

// Makes the folder read-only for this process and its children: by its mode
// for a normal user, and for root (whom modes do not stop) by a read-only bind
// mount in a mount namespace of its own. Meant for a child process
// (RunInChild): the namespace is the process's for good, and the mode is given
// back by RestoreFolder. False when neither way is open here.
bool MakeFolderReadOnly(const std::string& path);
// Gives the folder its usual mode (owner rwx, others rx) back.
void RestoreFolder(const std::string& path);

} // namespace quarn::test
