#pragma once

#include "quarn/kernel/log.h"

#include <string>
#include <vector>

namespace quarn::test {

// An ILog that keeps every entry in memory, formatted, with its kind
// (1 critical, 2 error, 3 warning, 4 info, 5 debug).
class RecordingLog : public ILog {
public:
    struct Entry {
        int kind;
        std::string text;
    };

    void SetLevel(int level) override { _level = level; }
    int GetLevel() override { return _level; }
    unsigned GetCount(int kind) override;

    void Critical(const char* format, ...) override QUARN_PRINTF(2, 3);
    void Critical(int line, const char* file, const char* format, ...) override QUARN_PRINTF(4, 5);
    void Error(const char* format, ...) override QUARN_PRINTF(2, 3);
    void Error(int line, const char* file, const char* format, ...) override QUARN_PRINTF(4, 5);
    void Warning(const char* format, ...) override QUARN_PRINTF(2, 3);
    void Warning(int line, const char* file, const char* format, ...) override QUARN_PRINTF(4, 5);
    void Info(const char* format, ...) override QUARN_PRINTF(2, 3);
    void InfoBold(const char* format, ...) override QUARN_PRINTF(2, 3);
    void Write(ColorType color, bool bold, const char* format, ...) override QUARN_PRINTF(4, 5);
    void Line() override;
    void Debug(const char* format, ...) override QUARN_PRINTF(2, 3);
    const char* GetWriteFailure() override { return nullptr; }

    const std::vector<Entry>& entries() const { return _entries; }
    // True when some entry of the kind (0: any) contains the text.
    bool Contains(const std::string& text, int kind = 0) const;
    void Clear() { _entries.clear(); }

private:
    void Add(int kind, const char* format, va_list args);

    int _level = 5;
    std::vector<Entry> _entries;
};

} // namespace quarn::test
