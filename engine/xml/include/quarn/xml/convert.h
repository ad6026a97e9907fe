#pragma once

#include <string>

namespace quarn::convert {

// True when the text reads as a non-zero integer (hexadecimal when it holds an
// 'x'), else when it contains "true" or "TRUE" anywhere. So "1", "0x1",
// "yes-true" and "TRUE" are true; "0", "false", "True" and "" are false.
bool to_bool(const std::string& text);

} // namespace quarn::convert
