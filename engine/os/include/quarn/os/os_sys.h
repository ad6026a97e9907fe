#pragma once

#include "quarn/sys/sys_types.h"

#include <string>

namespace quarn {

class IOsSys {
public:
    // Fills the record from the local time.
    virtual void GetLocalTime(sys::timestamp& out) = 0;
    // The user's language id (as "en") from LANGUAGE's first entry, LC_ALL,
    // LC_MESSAGES or LANG, the first set: the part before '_', '.' or '@', lower-case
    // ASCII letters, digits, '-' and '_' only, at most 32 characters; "en" for
    // "C", "POSIX", nothing set or anything else. Safe to put in a path.
    virtual std::string GetDefaultLocaleId() = 0;
    // Writes "title: text" to standard error and hands both to the shell's presenter
    // when one is installed; answers 0 at once. Never blocks, needs no display.
    virtual int PopupMessage(sys::message_type type, const char* text, const char* title) = 0;
    // The system's version text: the kernel's release.
    virtual std::string GetOsVersion() = 0;

    virtual ~IOsSys() = default;
};

} // namespace quarn
