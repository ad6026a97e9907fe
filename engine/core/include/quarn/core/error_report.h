#pragma once

namespace quarn::core {

// Receives the errors core code reports of its own (a bad format parameter);
// the kernel installs one that writes to its log. Must return.
using error_reporter = void (*)(const char* text);

// Installs the reporter; null removes it.
void set_error_reporter(error_reporter reporter);
// Hands the text to the installed reporter; without one nothing happens.
void report_error(const char* text);

} // namespace quarn::core
