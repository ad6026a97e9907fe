#pragma once

#include <cstdint>

namespace quarn::sys {

// Local time as the OS layer reports it.
struct timestamp {
    std::uint16_t year = 0; // calendar year, as 2012
    std::uint16_t month = 0; // 1..12
    std::uint16_t day_of_week = 0; // 0 Sunday .. 6
    std::uint16_t day = 0; // 1..31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// Origins of a seek, the C library's whence values.
enum seek_at : int { seek_set = 0, seek_cur = 1, seek_end = 2 };

// The kind of a message box; every kind looks the same here.
enum message_type : int { message_info = 0, message_warning = 1, message_error = 2 };

// An open file: the C library's stream, passed around untyped.
using file_handle = void*;

} // namespace quarn::sys
