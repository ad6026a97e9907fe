#pragma once

#include <string>

namespace quarn::os_impl {

// The content folder: $QUARN_CONTENT_DIR when set, else the folder of the running
// executable; absolute and ending in "/". Empty when neither can be found.
std::string FindContentFolder();

// The per-user data folder: $QUARN_WORK_DIR when set, else an absolute
// $XDG_DATA_HOME, else $HOME/.local/share; absolute, without a trailing slash,
// created with its parents when missing. Empty when it can be neither determined
// nor created.
std::string FindWorkFolder();

} // namespace quarn::os_impl
