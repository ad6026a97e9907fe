#pragma once

#include <string>

namespace quarn::kernel_impl {

// The text shown after "Crash " in the crash box's title; empty until set.
extern std::string kernel_crash_box_title;

// Copies the text (null clears it) into kernel_crash_box_title.
void set_kernel_crash_box_title(const char* title);

// The kernel's assert handler (see core::set_user_assert_handler): logs the event
// while a log exists, leaves full-screen state at levels 0 and 1 and shows a box
// with the whole message and the log file's path. Levels outside 0..3 are ignored. Returns; the core throws
// at level 0. An assert raised while the handler runs is not reported again.
void _kernel_assert_processing(
    int level, bool is_assertion, const char* file, unsigned line, const char* message);

// The kernel's error reporter (see core::set_error_reporter): logs the text as an
// error while a log exists.
void _kernel_report_error(const char* text);

} // namespace quarn::kernel_impl
