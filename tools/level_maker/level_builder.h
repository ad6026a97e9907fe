#pragma once

#include "level_design.h"
#include "level_file/level_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::tools {

// Turns a design into the level file of one level number. The pieces a design
// scatters (locks, ice, scattered goals) fall where a generator seeded with the
// level number puts them, so the same table always gives the same files.
class CLevelBuilder {
public:
    // The outlines and goal patterns a design may name.
    static const std::vector<std::string>& Shapes();
    static const std::vector<std::string>& Goals();

    // False, with the reason in error, for an unknown shape or goal, or a design
    // whose outline leaves too few cells to play.
    static bool Build(const LevelDesign& design, int level, level_file::LevelData& out, std::string& error);
    // The empty level: a 3 x 3 field of holes.
    static level_file::LevelData Empty();

    // Where the field stands: its centre on the screen.
    static constexpr float k_center_x = 576.0f;
    static constexpr float k_center_y = 400.0f;
    static constexpr float k_cell = 64.0f;

private:
    static bool InShape(const std::string& shape, int x, int y, int w, int h);
    static bool InGoal(const std::string& goal, int x, int y, int w, int h);
};

} // namespace quarn::tools
