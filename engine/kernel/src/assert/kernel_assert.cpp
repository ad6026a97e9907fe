#include "quarn/kernel/impl/kernel_assert.h"

#include "quarn/core/assert.h"
#include "quarn/core/crush_exception.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/kernel/window.h"
#include "quarn/os/os_sys.h"
#include "quarn/registry/os.h"

#include <cstdio>
#include <string>

namespace quarn::kernel_impl {

std::string kernel_crash_box_title;

namespace {

// True while the handler runs. A service that asserts while the handler asks it
// for something (the store resolving its folder) would otherwise come back here
// and recurse without end.
bool g_reporting = false;

class reporting_scope {
public:
    reporting_scope() { g_reporting = true; }
    ~reporting_scope() { g_reporting = false; }
    reporting_scope(const reporting_scope&) = delete;
    reporting_scope& operator=(const reporting_scope&) = delete;
};

void log_event(int level, bool is_assertion, const char* file, unsigned line, const char* message)
{
    if (!kernel::log.available())
        return;
    const int at = static_cast<int>(line);
    switch (level) {
    case core::assert_crash:
        kernel::log->Critical(at, file, is_assertion ? "Assert {%s} failed" : "Crash: %s", message);
        break;
    case core::assert_break:
    case core::assert_error:
        kernel::log->Error(at, file, is_assertion ? "Assert {%s} failed" : "Error: %s", message);
        break;
    default:
        kernel::log->Warning(at, file, is_assertion ? "Assert {%s} failed" : "Warning: %s", message);
        break;
    }
}

// A message box cannot be seen over a full-screen window.
void leave_full_screen()
{
    if (kernel::window.available() && !kernel::window->IsWindowed())
        kernel::window->SetWindowed(true);
}

void show_box(const char* message, const char* title)
{
    const char* folder = nullptr;
    if (kernel::store.available()) {
        try {
            folder = kernel::store->GetFolder();
        } catch (const core::crush_exception&) {
            folder = nullptr; // the store itself is what failed; show the message alone
        }
    }
    // Whole, so that a long message never pushes the log's path out of the box.
    std::string text = message;
    if (folder)
        text = text + "\n\nLog file: " + folder + "log.html";

    if (os::sys.available())
        os::sys->PopupMessage(sys::message_error, text.c_str(), title);
}

} // namespace

void set_kernel_crash_box_title(const char* title)
{
    kernel_crash_box_title = title ? title : "";
}

void _kernel_assert_processing(
    int level, bool is_assertion, const char* file, unsigned line, const char* message)
{
    if (level < core::assert_crash || level > core::assert_warning || g_reporting)
        return;
    reporting_scope scope;
    if (!message)
        message = "no description";

    log_event(level, is_assertion, file, line, message);
    if (level > core::assert_break)
        return;

    leave_full_screen();
    if (level == core::assert_crash) {
        char title[256];
        std::snprintf(title, sizeof(title), "Crash %s", kernel_crash_box_title.c_str());
        show_box(message, title);
    } else {
        show_box(message, "Error");
    }
}

void _kernel_report_error(const char* text)
{
    if (kernel::log.available())
        kernel::log->Error("%s", text);
}

} // namespace quarn::kernel_impl
