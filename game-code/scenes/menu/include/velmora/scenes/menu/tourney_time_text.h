#pragma once

#include <string>

// A tourney time as the locale's "gm_trn_time_value" text, minutes and seconds
// through its two integer conversions; a negative time is "gm_trn_time_empty".
std::string TourneyTimeText(float seconds);

// The format filled with two integers. A format asking for anything but at most
// two integer conversions is logged, and the plain "m:ss" shows instead.
std::string FormatMinutesSeconds(const std::string& format, int minutes, int seconds);
