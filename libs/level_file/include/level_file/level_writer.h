#pragma once

#include "level_file/level_data.h"

#include <string>

namespace level_file {

// The level as the text of a level file, in the one form the game saves boards
// in: every element on its line, attributes in a fixed order, each followed by a
// blank, numbers in the stream's default form (up to 6 significant digits), and
// the attributes that hold their reader's default left out where the form says so.
std::string WriteLevel(const LevelData& level);

} // namespace level_file
