#include "locale_id.h"

#include <cstdlib>
#include <cstring>

namespace quarn::os_impl {

namespace {

const char k_fallback_language[] = "en";
constexpr std::size_t k_max_token_length = 32;

bool IsTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The first entry of a colon list that is not empty; the whole text when there is none.
std::string FirstListEntry(const char* list)
{
    const char* entry = list;
    while (*entry) {
        const char* end = std::strchr(entry, ':');
        const std::size_t length = end ? static_cast<std::size_t>(end - entry) : std::strlen(entry);
        if (length > 0)
            return std::string(entry, length);
        if (!end)
            break;
        entry = end + 1;
    }
    return {};
}

} // namespace

std::string LanguageToken(const char* value)
{
    if (!value)
        return k_fallback_language;

    std::string token;
    for (const char* p = value; *p && *p != '_' && *p != '.' && *p != '@'; ++p) {
        char c = *p;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (!IsTokenChar(c) || token.size() == k_max_token_length)
            return k_fallback_language;
        token.push_back(c);
    }
    // "C" and "POSIX" (with any codeset) name no language.
    if (token.empty() || token == "c" || token == "posix")
        return k_fallback_language;
    return token;
}

std::string LanguageFromEnvironment()
{
    const char* language = std::getenv("LANGUAGE");
    if (language && *language) {
        const std::string first = FirstListEntry(language);
        if (!first.empty())
            return LanguageToken(first.c_str());
    }
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (value && *value)
            return LanguageToken(value);
    }
    return k_fallback_language;
}

} // namespace quarn::os_impl
