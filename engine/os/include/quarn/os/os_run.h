#pragma once

#include "quarn/core/ustring.h"

namespace quarn {

// Opening addresses and folders in the desktop's own programs.
class IOsRun {
public:
    // Hands an http, https, mailto or file address to the desktop's opener without
    // waiting for it; false for any other address (an empty one, one starting with
    // '-') or when the opener cannot be started.
    virtual bool OpenUrl(const core::ustring& address) = 0;
    // Shows the folder (made absolute) in the desktop's file manager; true when it
    // was handed on, false for a null or empty path.
    virtual bool OpenFolder(const char* path) = 0;

    virtual ~IOsRun() = default;
};

} // namespace quarn
