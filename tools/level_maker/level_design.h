#pragma once

#include <string>
#include <vector>

namespace quarn::tools {

// One row of the level designs table: the look and goals of one level, or of a
// run of levels that differ only in where their scattered pieces fall.
struct LevelDesign {
    int first = 0; // level numbers, first to last
    int last = 0;
    int width = 0;
    int height = 0;
    std::string shape; // the field's outline (CLevelBuilder::Shapes)
    int kinds = 0; // chip kinds a fresh level draws, the bonus chip among them
    int time = 0; // seconds
    std::string goal; // where the puzzle layers lie (CLevelBuilder::Goals)
    int layers = 0; // puzzle layers on each goal cell
    int locks = 0; // locked chips, each with lock_depth locks
    int lock_depth = 0;
    int ice = 0; // iced places, each with ice_depth layers
    int ice_depth = 0;
    int puzzle_chance = 0; // percent of new chips that are puzzle chips
    int multi = 0; // multi chips on the board at the start
    int bombs = 0; // bomb chips on the board at the start
    int disabled = 0; // cells under ice that wake when the ice above them breaks
};

// The table as text: one design a line, blank lines and lines starting with '#'
// left out. Columns, separated by blanks:
//   levels  size  shape  kinds  time  goal  layers  locks  ice  puzzle  multi  bombs  off
// levels "N" or "N-M"; size "WxH"; locks and ice "COUNTxDEPTH" or "-"; puzzle a
// percent or "-"; multi, bombs and off (disabled cells) a count or "-".
class CLevelDesigns {
public:
    // False, with the line and the reason in error, on the first bad line.
    static bool Parse(const std::string& text, std::vector<LevelDesign>& out, std::string& error);
    // The design of the level; null when no row covers it.
    static const LevelDesign* Find(const std::vector<LevelDesign>& designs, int level);
};

} // namespace quarn::tools
