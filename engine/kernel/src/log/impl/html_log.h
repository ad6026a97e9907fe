#pragma once

#include "quarn/kernel/impl/log_manager.h"
#include "quarn/sys/sys_types.h"

#include <cstdarg>
#include <initializer_list>
#include <string>

namespace quarn::kernel_impl {

// Colour names of log rows by ILog::ColorType.
extern const char* const LogColorTable[9];

// The log as an HTML page with one table row per entry. Each entry opens the file,
// appends its row and closes it again, so whatever was logged before a crash is on
// disk. Texts and file names are escaped, so a logged text never becomes markup,
// and written whole, however long.
class CHtmlLog final : public ILog, public ILogManager, public core::singleton<CHtmlLog> {
public:
    static core::static_interface<ILogManager> Create(
        const core::static_interface<IStore>& store, const char* file_name)
    {
        return create<ILogManager>(store, file_name);
    }

    ~CHtmlLog() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<ILog> GetLog() override { return face<ILog>(); }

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
    const char* GetWriteFailure() override
    {
        return _write_failure.empty() ? nullptr : _write_failure.c_str();
    }

private:
    friend class core::singleton<CHtmlLog>;

    // How one entry operation is filtered, counted and drawn.
    struct entry_kind {
        int kind; // counter index, also the level at which it is written
        int color; // ILog::ColorType
        bool bold;
    };

    CHtmlLog(const core::static_interface<IStore>& store, const char* file_name);

    void Entry(const entry_kind& kind, int line, const char* file, const char* format, va_list args)
        QUARN_PRINTF(5, 0);
    void WriteRow(int color, bool bold, const std::string& text, const char* file, int line);
    // Opens the page for appending, writes the text and closes it; false when it could not.
    bool Append(const char* text);
    // Writes the texts to the open file and closes it; false (the reason kept) when any step failed.
    bool WriteAndClose(std::initializer_list<const char*> texts);

    std::string _file_name;
    std::string _write_failure; // the system's reason of the last failed write
    bool _opened = false;
    sys::file_handle _file = nullptr;
    int _level = 5;
    unsigned _counts[7] = {};
};

} // namespace quarn::kernel_impl
