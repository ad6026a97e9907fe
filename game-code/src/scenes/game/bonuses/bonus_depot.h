#pragma once

#include "quarn/core/geometry.h"
#include "scenes/game/bonuses/bonus_flight_desc.h"

#include <cstdint>
#include <string>

// The bonus settings of "settings/scenes/game/bonuses.xml": selecting and
// unselecting a bonus, the flight of a bonus chip collected on the board to the
// bonus panel, and the fly-back of a cancelled selection. The bonuses
// themselves come with their own table; until then no bonus can be made.
class CBonusDepot {
public:
    explicit CBonusDepot(const std::string& path);

    // Reads the file's Common element; a missing file or element gives the defaults.
    void LoadData(const std::string& path);
    // The chip flight's destination offset of a bonus; (0, 0) for an index above 8.
    quarn::core::vector2f GetChipFlightDestOffset(std::uint32_t index) const;

    BonusFlightDesc chip_flight;
    float selected_bonus_to_cursor_speed = 90.0f; // pixels per second
    std::string unselect_sound;
    BonusFlightDesc unselect_flight;
    // Where the bonus picture sits from the finger while selected, and the shift from
    // the finger to the cell the bonus acts on.
    quarn::core::vector2f selected_bonus_offset;
};
