#include "quarn/core/assert.h"

#include "quarn/core/crush_exception.h"
#include "quarn/core/strings.h"
#include "quarn/sys/platform.h"

namespace quarn::core {

user_assert_handler _user_assert_handler = nullptr;

namespace {

const char* const k_level_names[] = { "Crash", "Break", "Error", "Warng" };

} // namespace

void _assert(int level, bool is_assertion, const char* file, unsigned line, const char* message)
{
    if (level >= assert_crash && level <= assert_warning) {
        const char* label = is_assertion ? "Assert failed" : k_level_names[level];
        const std::string text = make_str(
            "%s(%u): %s: %s\n", file ? file : "", line, label, message ? message : "no description");
        OutputDebugString(text.c_str());
    }

    if (_user_assert_handler)
        _user_assert_handler(level, is_assertion, file, line, message);

    if (level == assert_crash)
        throw crush_exception(file, line, message);
}

void _assert(int level, bool is_assertion, const char* file, unsigned line, const std::string& message)
{
    _assert(level, is_assertion, file, line, message.c_str());
}

void set_user_assert_handler(user_assert_handler handler)
{
    _user_assert_handler = handler;
}

} // namespace quarn::core
