#pragma once

#include <algorithm>
#include <cstdint>

// Seconds of a layout as a stopwatch's whole milliseconds; a negative or broken
// setting is no wait rather than a huge one.
inline std::uint32_t SecondsToMilliseconds(float seconds)
{
    if (!(seconds > 0.0f))
        return 0;
    return static_cast<std::uint32_t>(std::min(seconds * 1000.0f, 4.0e9f));
}
