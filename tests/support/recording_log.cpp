#include "recording_log.h"

#include "quarn/core/strings.h"

#include <cstdarg>

namespace quarn::test {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void RecordingLog::Add(int kind, const char* format, va_list args)
{
    // Whole, as the game's log writes it: a long save folder keeps its file names.
    _entries.push_back({ kind, core::vmake_str(format ? format : "", args) });
}
#pragma GCC diagnostic pop

unsigned RecordingLog::GetCount(int kind)
{
    unsigned n = 0;
    for (const Entry& e : _entries)
        n += (kind >= 7 ? (e.kind >= 1 && e.kind <= 6) : e.kind == kind) ? 1 : 0;
    return n;
}

bool RecordingLog::Contains(const std::string& text, int kind) const
{
    for (const Entry& e : _entries) {
        if ((kind == 0 || e.kind == kind) && e.text.find(text) != std::string::npos)
            return true;
    }
    return false;
}

#define QUARN_RECORD(kind)                                                                                   \
    va_list args;                                                                                            \
    va_start(args, format);                                                                                  \
    Add(kind, format, args);                                                                                 \
    va_end(args)

void RecordingLog::Critical(const char* format, ...)
{
    QUARN_RECORD(1);
}
void RecordingLog::Critical(int, const char*, const char* format, ...)
{
    QUARN_RECORD(1);
}
void RecordingLog::Error(const char* format, ...)
{
    QUARN_RECORD(2);
}
void RecordingLog::Error(int, const char*, const char* format, ...)
{
    QUARN_RECORD(2);
}
void RecordingLog::Warning(const char* format, ...)
{
    QUARN_RECORD(3);
}
void RecordingLog::Warning(int, const char*, const char* format, ...)
{
    QUARN_RECORD(3);
}
void RecordingLog::Info(const char* format, ...)
{
    QUARN_RECORD(4);
}
void RecordingLog::InfoBold(const char* format, ...)
{
    QUARN_RECORD(4);
}
void RecordingLog::Write(ColorType, bool, const char* format, ...)
{
    QUARN_RECORD(4);
}
void RecordingLog::Debug(const char* format, ...)
{
    QUARN_RECORD(5);
}

#undef QUARN_RECORD

void RecordingLog::Line()
{
    _entries.push_back({ 4, "<hr>" });
}

} // namespace quarn::test
