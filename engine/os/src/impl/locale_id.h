#pragma once

#include <string>

namespace quarn::os_impl {

// The language of a locale value as a token safe to put in a path: the part before
// the first '_', '.' or '@' ("en_US.UTF-8" -> "en", "pt_BR" -> "pt"), lower-cased,
// made only of ASCII letters, digits, '-' and '_', at most 32 characters. Null,
// empty, "C", "POSIX" and anything else answer "en".
std::string LanguageToken(const char* value);

// The user's language from LANGUAGE (its first non-empty entry), LC_ALL, LC_MESSAGES
// and LANG, the first of them set and not empty, reduced by LanguageToken.
std::string LanguageFromEnvironment();

} // namespace quarn::os_impl
