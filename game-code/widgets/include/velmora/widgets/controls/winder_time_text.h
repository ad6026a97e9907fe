#pragma once

#include <string>

// A whole number of seconds as a clock shows it: "m:ss" below an hour,
// "h:mm:ss" from an hour on; a negative time keeps its sign in front.
std::string WinderTimeText(int seconds);
