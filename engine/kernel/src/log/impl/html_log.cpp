#include "log/impl/html_log.h"

#include "markup_text/markup_text.h"
#include "quarn/core/strings.h"
#include "quarn/kernel/store.h"
#include "quarn/os/os_io.h"
#include "quarn/os/os_sys.h"
#include "quarn/registry/os.h"
#include "quarn/sys/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quarn::kernel_impl {

const char* const LogColorTable[9]
    = { "GREEN", "BLACK", "RED", "GREEN", "BLUE", "#FF00FF", "DARKCYAN", "DARKGRAY", "" };

namespace {

constexpr int k_color_black = 1;
constexpr int k_color_red = 2;
constexpr int k_color_magenta = 5;
constexpr int k_color_dark_cyan = 6;

constexpr int k_kind_critical = 1;
constexpr int k_kind_error = 2;
constexpr int k_kind_warning = 3;
constexpr int k_kind_info = 4;
constexpr int k_kind_debug = 5;

const char k_row_head[] = "<Table cellspacing=0 cellpadding=0 border=0><tr><td><Font Size = 1 Color = GREEN>";
const char row_after_time[]
    = "&nbsp;&nbsp;-&nbsp;&nbsp;</Font></td><td align=left width='1280'><Font Size = 1 Color = ";
const char k_row_after_color[] = " Face = Verdana>";
const char k_bold_open[] = "<B>";
const char k_bold_close[] = "</B>";
const char k_position_open[] = "<Font Color = GRAY>  [";
const char k_position_close[] = "]</Font>";
const char k_row_tail[] = "</Font></td></tr></Table>\n";

// Appends the text with each character that would read as markup written as its entity.
void append_escaped(std::string& row, const char* text)
{
    for (; *text; ++text) {
        const char* entity = markup_text::MarkupText::Entity(*text, markup_text::MarkupText::Dialect::html);
        if (entity)
            row += entity;
        else
            row += *text;
    }
}

sys::timestamp local_time()
{
    sys::timestamp now;
    if (os::sys.available())
        os::sys->GetLocalTime(now);
    return now;
}

} // namespace

CHtmlLog::CHtmlLog(const core::static_interface<IStore>& store, const char* file_name)
{
    if (!store.available() || !os::io.available())
        return;
    const char* folder = store->GetFolder();
    if (!folder)
        return;
    _file_name = std::string(folder) + (file_name ? file_name : "log.html");

    const sys::timestamp now = local_time();
    char date[64];
    std::snprintf(date, sizeof(date), "%02i.%02i.%i", now.day, now.month, now.year);
    const std::initializer_list<const char*> head = { "<Title>Log File</Title>\n",
        "<Html> <Body BgColor = Cornsilk>\n",
        "<B><Font Size = 3 Color = DarkBlue Face = Verdana>Vesk Game Log File - ", date, "</B><BR><BR>\n" };
    // The head goes to a new file beside the page first: a disk with no room
    // for it leaves the last run's page as it was, and this run logs nothing.
    const std::string trial = _file_name + ".tmp";
    errno = 0;
    _file = os::io->OpenFile(trial.c_str(), "wt");
    if (!_file) {
        _write_failure = std::strerror(errno != 0 ? errno : EIO);
        return;
    }
    const bool room = WriteAndClose(head);
    os::io->RemoveFile(trial.c_str());
    if (!room)
        return;

    errno = 0;
    _file = os::io->OpenFile(_file_name.c_str(), "wt");
    AddSkipBackupAttributeToPath(_file_name.c_str());
    if (!_file) {
        _write_failure = std::strerror(errno != 0 ? errno : EIO);
        return;
    }
    WriteAndClose(head);

    _opened = true;
    Debug("Log on.");
    for (unsigned& count : _counts)
        count = 0;
}

CHtmlLog::~CHtmlLog()
{
    if (!_opened)
        return;
    Debug("Log off.");
    Append("</Body>\n</Html>\n");
}

unsigned CHtmlLog::GetCount(int kind)
{
    if (kind <= 0)
        return 0;
    if (kind <= 6)
        return _counts[kind];
    unsigned sum = 0;
    for (int i = 1; i <= 6; ++i)
        sum += _counts[i];
    return sum;
}

void CHtmlLog::Critical(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Entry({ k_kind_critical, k_color_red, true }, 0, nullptr, format, args);
    va_end(args);
}

void CHtmlLog::Critical(int line, const char* file, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Entry({ k_kind_critical, k_color_red, true }, line, file, format, args);
    va_end(args);
}

void CHtmlLog::Error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Entry({ k_kind_error, k_color_red, false }, 0, nullptr, format, args);
    va_end(args);
}

void CHtmlLog::Error(int line, const char* file, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Entry({ k_kind_error, k_color_red, false }, line, file, format, args);
    va_end(args);
}

void CHtmlLog::Warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Entry({ k_kind_warning, k_color_magenta, false }, 0, nullptr, format, args);
    va_end(args);
}

void CHtmlLog::Warning(int line, const char* file, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Entry({ k_kind_warning, k_color_magenta, false }, line, file, format, args);
    va_end(args);
}

void CHtmlLog::Info(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Entry({ k_kind_info, k_color_black, false }, 0, nullptr, format, args);
    va_end(args);
}

void CHtmlLog::InfoBold(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Entry({ k_kind_info, k_color_black, true }, 0, nullptr, format, args);
    va_end(args);
}

void CHtmlLog::Write(ColorType color, bool bold, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Entry({ k_kind_info, color, bold }, 0, nullptr, format, args);
    va_end(args);
}

void CHtmlLog::Debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Entry({ k_kind_debug, k_color_dark_cyan, false }, 0, nullptr, format, args);
    va_end(args);
}

void CHtmlLog::Line()
{
    if (!_opened || _level < k_kind_info)
        return;
    ++_counts[k_kind_info];
    Append("<hr width=100%% noshade size='1px'>");
}

void CHtmlLog::Entry(const entry_kind& kind, int line, const char* file, const char* format, va_list args)
{
    if (!_opened || !format || _level < kind.kind)
        return;
    ++_counts[kind.kind];
    // Whole, however long: a cut text would lose the end of a path it names.
    WriteRow(kind.color, kind.bold, core::vmake_str(format, args), file, line);
}

void CHtmlLog::WriteRow(int color, bool bold, const std::string& text, const char* file, int line)
{
    OutputDebugString(text.c_str());
    OutputDebugString("\n");

    const sys::timestamp now = local_time();
    char time[32];
    std::snprintf(
        time, sizeof(time), "%02i:%02i:%02i.%03i", now.hour, now.minute, now.second, now.milliseconds);

    std::string row = k_row_head;
    row += time;
    row += row_after_time;
    row += LogColorTable[color >= 0 && color <= 8 ? color : 0];
    row += k_row_after_color;
    if (bold)
        row += k_bold_open;
    append_escaped(row, text.c_str());
    if (bold)
        row += k_bold_close;
    if (file) {
        row += k_position_open;
        append_escaped(row, file);
        row += ", line " + std::to_string(line);
        row += k_position_close;
    }
    row += k_row_tail;

    Append(row.c_str());
}

bool CHtmlLog::Append(const char* text)
{
    if (!os::io.available())
        return false;
    errno = 0;
    _file = os::io->OpenFile(_file_name.c_str(), "at");
    if (!_file) {
        _write_failure = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return WriteAndClose({ text });
}

bool CHtmlLog::WriteAndClose(std::initializer_list<const char*> texts)
{
    // A full disk fails the writes, or only the close that flushes them.
    errno = 0;
    bool written = true;
    for (const char* text : texts)
        written = os::io->WriteFile(text, _file) && written;
    const int write_error = errno;
    const bool closed = os::io->CloseFile(_file);
    _file = nullptr;
    if (written && closed)
        return true;
    const int error = !closed && errno != 0 ? errno : write_error;
    _write_failure = std::strerror(error != 0 ? error : EIO);
    return false;
}

core::static_interface<ILogManager> CreateHtmlLog(
    const core::static_interface<IStore>& store, const char* file_name)
{
    return CHtmlLog::Create(store, file_name);
}

} // namespace quarn::kernel_impl
