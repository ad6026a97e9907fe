#pragma once

#include <string>

namespace net {

// Whole files of a service's cache folder.

// Writes through a temporary file renamed over the target, so the target is
// always the old file or the new one whole.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
// False when the file is missing, unreadable or longer than max_bytes.
bool ReadWholeFile(const std::string& path, std::size_t max_bytes, std::string& out);
// Makes the folder with its parents; true when it is there.
bool MakeFolder(const std::string& path);

} // namespace net
