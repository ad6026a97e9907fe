#pragma once

#include <cstddef>
#include <string>

namespace quarn::desktop {

// Standard Base64 (A-Z, a-z, 0-9, '+', '/', padded with '='), four characters for
// every three bytes. With separate_lines a CR LF follows every 64 characters
// (48 bytes), except after the last line, as mail bodies want it.
std::string Base64Encode(const void* bytes, std::size_t length, bool separate_lines);

} // namespace quarn::desktop
