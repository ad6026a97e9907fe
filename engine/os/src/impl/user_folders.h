#pragma once

#include <string>

namespace quarn::os_impl {

// The content folder: $QUARN_CONTENT_DIR when set, else the folder of the running
// executable; absolute and ending in "/". Empty when neither can be found.
std::string FindContentFolder();

// The per-user data folder: $QUARN_WORK_DIR when set, else an absolute
// $XDG_DATA_HOME, else $HOME/.local/share; absolute (a relative one taken from
// start, else from the working directory), without a trailing slash, created
// with its parents when missing. A folder that cannot be created is still
// answered (the game plays where nothing can be saved, and says where); empty
// only when none can be determined.
std::string FindWorkFolder(const std::string& start = std::string());

} // namespace quarn::os_impl
