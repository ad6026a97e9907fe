#pragma once

#include "quarn/kernel/log.h"

#include <string>

// An error in the engine's log; nothing before the log is made.
inline void LogError(const std::string& text)
{
    if (quarn::kernel::log.available())
        quarn::kernel::log->Error("%s", text.c_str());
}
