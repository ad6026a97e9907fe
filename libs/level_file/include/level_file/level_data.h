#pragma once

#include <cstdint>
#include <vector>

namespace level_file {

// Everything a level file holds, in the order the writer emits it. A type of -1
// is no chip; cells not listed are holes.
struct LevelData {
    struct Settings {
        float play_time = 0.0f; // seconds
        int allow_ball_types = 4;
        float start_level_emitter_offset_x = 0.0f;
        float start_level_emitter_offset_y = 0.0f;
        std::vector<std::uint32_t> use_ball_types;
        int puzzle_ball_power = 0;
        float puzzle_ball_probability = 0.0f; // percent
        float puzzle_ball_probability_at_start = 0.0f; // percent
    };
    // The look of one puzzle layer: entry k is layer k + 1 of every cell.
    struct Puzzle {
        int tile = 0;
        float angle = 0.0f;
    };
    struct Tile {
        int type = 0;
        float angle = 0.0f;
        int puzzle_count = 0;
    };
    struct Ball {
        int type = -1;
        bool generator = false;
        bool active = false;
        bool disable = false;
        int freeze = 0;
        int lock = 0;
    };
    struct Cell {
        int x = 0;
        int y = 0;
        Tile tile;
        Ball ball;
    };

    Settings settings;
    std::vector<Puzzle> puzzles;
    int width = 0;
    int height = 0;
    float pos_x = 0.0f; // screen position of cell 0's top left corner
    float pos_y = 0.0f;
    std::vector<Cell> cells; // in cell order
};

} // namespace level_file
