#pragma once

#include "quarn/registry/kernel.h"

#if defined(__GNUC__)
#define QUARN_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QUARN_PRINTF(fmt, args)
#endif

namespace quarn {

// The engine's log. Entries are written when the level is at least their kind:
// critical 1, error 2, warning 3, info 4 (info, bold info, Write, Line), debug 5.
// Texts are written whole however long, so a path in one keeps its end.
class ILog {
public:
    // Colour of a Write entry: 0 GREEN, 1 BLACK, 2 RED, 3 GREEN, 4 BLUE,
    // 5 #FF00FF, 6 DARKCYAN, 7 DARKGRAY, 8 none; above 8 counts as 0.
    using ColorType = int;

    virtual void SetLevel(int level) = 0;
    virtual int GetLevel() = 0;
    // Entries written of a kind 1..6; 7 or above sums 1..6; 0 or below gives 0.
    virtual unsigned GetCount(int kind) = 0;

    virtual void Critical(const char* format, ...) QUARN_PRINTF(2, 3) = 0;
    virtual void Critical(int line, const char* file, const char* format, ...) QUARN_PRINTF(4, 5) = 0;
    virtual void Error(const char* format, ...) QUARN_PRINTF(2, 3) = 0;
    virtual void Error(int line, const char* file, const char* format, ...) QUARN_PRINTF(4, 5) = 0;
    virtual void Warning(const char* format, ...) QUARN_PRINTF(2, 3) = 0;
    virtual void Warning(int line, const char* file, const char* format, ...) QUARN_PRINTF(4, 5) = 0;
    virtual void Info(const char* format, ...) QUARN_PRINTF(2, 3) = 0;
    virtual void InfoBold(const char* format, ...) QUARN_PRINTF(2, 3) = 0;
    virtual void Write(ColorType color, bool bold, const char* format, ...) QUARN_PRINTF(4, 5) = 0;
    // A horizontal rule.
    virtual void Line() = 0;
    virtual void Debug(const char* format, ...) QUARN_PRINTF(2, 3) = 0;
    // Null while every entry reached the log's file; else the system's reason
    // why the last one that did not (a full disk, a file that cannot be
    // opened), owned by the log.
    virtual const char* GetWriteFailure() = 0;

    virtual ~ILog() = default;
};

} // namespace quarn
