#pragma once

#include <string>

namespace quarn::os_impl {

// The system version: the override when one is set, else the running kernel's
// release (uname), else the empty text.
std::string OsVersion();

// Compares two versions numerically part by part ("4.10" is above "4.9"). A part is
// the leading digits between dots, 0 when it has none; reading stops at the first
// character that is neither a digit nor a dot ("6.1.0-18-amd64" reads as 6.1.0), and
// missing parts count 0. Answers -1, 0 or 1.
int CompareVersions(const char* a, const char* b);

} // namespace quarn::os_impl
