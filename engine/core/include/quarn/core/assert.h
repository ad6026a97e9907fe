#pragma once

#include <string>

namespace quarn::core {

// Assert levels: 0 stops the program with the crash box and crush_exception,
// 1 logs and shows a box, 2 logs an error, 3 logs a warning.
enum assert_level : int { assert_crash = 0, assert_break = 1, assert_error = 2, assert_warning = 3 };

// The one handler the kernel installs; null until installed. It receives the
// arguments of _assert unchanged (the message may be null) and must return;
// _assert throws after it at level 0.
using user_assert_handler
    = void (*)(int level, bool is_assertion, const char* file, unsigned line, const char* message);

// Prints "file(line): label: message", whole, to the debug output (levels 0..3 only), calls
// the installed handler and, at level 0, throws crush_exception. is_assertion is
// true when the message is the text of a failed expression. A null message reads
// "no description" in the debug line and the exception.
void _assert(int level, bool is_assertion, const char* file, unsigned line, const char* message);
void _assert(int level, bool is_assertion, const char* file, unsigned line, const std::string& message);

// Installs the handler; null removes it.
void set_user_assert_handler(user_assert_handler handler);

} // namespace quarn::core

// A failed expression, reported with its text and position.
#define QUARN_ASSERT(level, expr)                                                                            \
    ((expr) ? (void)0 : ::quarn::core::_assert((level), true, __FILE__, __LINE__, #expr))
// A plain message, reported with its position.
#define QUARN_FAIL(level, message) ::quarn::core::_assert((level), false, __FILE__, __LINE__, (message))
