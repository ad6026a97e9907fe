#include "velmora/widgets/controls/winder_time_text.h"

#include <cstdio>

std::string WinderTimeText(int seconds)
{
    // Unsigned arithmetic on the size: a negative time is not shown as a huge one.
    const bool negative = seconds < 0;
    const unsigned s = negative ? 0u - static_cast<unsigned>(seconds) : static_cast<unsigned>(seconds);
    char text[64];
    if (s < 3600u)
        std::snprintf(text, sizeof text, "%s%u:%02u", negative ? "-" : "", s / 60u, s % 60u);
    else
        std::snprintf(
            text, sizeof text, "%s%u:%02u:%02u", negative ? "-" : "", s / 3600u, s / 60u % 60u, s % 60u);
    return text;
}
