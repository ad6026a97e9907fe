#pragma once

#include "quarn/xml/xml_node.h"

#include <string>

// Whether a level document may be played: a Field of 3 x 3 to 32 x 32 cells,
// a cell size above 0, counts within their ranges (ice layers, locks, puzzle
// layers, chip kinds), no puzzle layer of its cell's floor tile, and, for a
// board restored from a save, its chip kinds in play. False with the reason
// when a rule is broken.
bool CheckLevel(const quarn::CXmlNode& level, bool restored, std::string& reason);
