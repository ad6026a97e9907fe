/*
 * Turns a number of seconds into text of minutes and seconds. TourneyTimeText splits the time and
 * fetches a localised format, and FormatMinutesSeconds lets TakesTwoIntegers check that format
 * before it is used with two ints. A format that fails the check is logged, if the log is
 * available, and replaced by a fixed layout.
 */
#include "velmora/scenes/menu/tourney_time_text.h"

#include "quarn/core/param.h"
#include "quarn/core/strings.h"
#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// At most two conversions, each %d or %i with printf's flags and a width.
bool TakesTwoIntegers(const std::string& format)
{
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        // "%%" prints a percent sign and takes no argument, so it isn't counted.
        if (i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && std::strchr("-+ #0", format[i]))
            ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            ++i;
        // This also refuses a lone '%' at the end, a precision, a '*' width and length modifiers
        // such as "%ld", which wouldn't match a plain int.
        if (i >= format.size() || (format[i] != 'd' && format[i] != 'i'))
            return false;
        if (++conversions > 2)
            return false;
    }
    return true;
}

std::string LocaleText(const char* alias)
{
    if (!quarn::engine::rm::locale_cache.available())
        return {};
    return quarn::engine::rm::locale_cache->GetString(alias).str();
}

} // namespace

std::string FormatMinutesSeconds(const std::string& format, int minutes, int seconds)
{
    if (TakesTwoIntegers(format))
        return quarn::core::format_params(
            format.c_str(), quarn::core::param(minutes), quarn::core::param(seconds));
    if (quarn::kernel::log.available())
        quarn::kernel::log->Error(
            "Time format '%s' takes other than two integers; the plain time is shown.", format.c_str());
    char plain[32];
    std::snprintf(plain, sizeof plain, "%d:%02d", minutes, seconds);
    return plain;
}

std::string TourneyTimeText(float seconds)
{
    // The negated test catches NaN as well as negative times.
    if (!(seconds >= 0.0f))
        return LocaleText("gm_trn_time_empty");
    // A chart's time is any finite number; past a million minutes it no longer fits the integers.
    seconds = std::min(seconds, 6.0e7f);
    // The factor is 1/60 and the cast drops the fraction: 125 seconds give 2 minutes and a rest of
    // 5, "2:05" in the plain layout.
    const int minutes = static_cast<int>(seconds * 0.016666668f);
    const int rest = static_cast<int>(seconds - static_cast<float>(minutes) * 60.0f);
    return FormatMinutesSeconds(LocaleText("gm_trn_time_value"), minutes, rest);
}
