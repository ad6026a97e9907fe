#pragma once

#include "quarn/core/geometry.h"
#include "velmora/board/bonuses/bonus_flight_desc.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The bonus settings of "settings/scenes/game/bonuses.xml": selecting and
// unselecting a bonus, the flight of a bonus chip collected on the board to the
// bonus panel, the fly-back of a cancelled selection, and one prototype of each
// of the nine bonuses in play.
class ABonus;
class IBonusDataSource;

class CBonusDepot {
public:
    explicit CBonusDepot(const std::string& path);

    static constexpr std::uint32_t k_bonus_count = 9;

    // Reads the Common element and the bonus elements; a missing file or element gives
    // the defaults. Index 5 is the super bomb, or the plus under the "vlm1" rules.
    void LoadData(const std::string& path);
    // A new bonus of the index bound to the field; empty above 8.
    std::shared_ptr<ABonus> CreateBonus(std::uint32_t index, IBonusDataSource* source) const;
    // The chip flight's destination offset of a bonus; (0, 0) for an index above 8.
    quarn::core::vector2f GetChipFlightDestOffset(std::uint32_t index) const;
    const ABonus* GetPrototype(std::uint32_t index) const;

    BonusFlightDesc chip_flight;
    float selected_bonus_to_cursor_speed = 90.0f; // pixels per second
    std::string unselect_sound;
    BonusFlightDesc unselect_flight;
    // Where the bonus picture sits from the finger while selected, and the shift from
    // the finger to the cell the bonus acts on.
    quarn::core::vector2f selected_bonus_offset;

private:
    std::array<std::shared_ptr<ABonus>, k_bonus_count> _prototypes;
};
