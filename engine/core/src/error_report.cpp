#include "quarn/core/error_report.h"

namespace quarn::core {

namespace {

error_reporter g_reporter = nullptr;

} // namespace

void set_error_reporter(error_reporter reporter)
{
    g_reporter = reporter;
}

void report_error(const char* text)
{
    if (g_reporter)
        g_reporter(text);
}

} // namespace quarn::core
