#pragma once

#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/chip_desc.h"

#include <cstdint>
#include <map>
#include <vector>

// The chip kinds ("balls") of game_balls.xml: plain chips that may credit a
// resource, bonus chips that charge a bonus, and the puzzle, multi and bomb
// chips; with the player's state of each (availability, urgency, use counts,
// current worth). It chooses the chip kinds of each level to be played.
class CChipsDepot {
public:
    // Reads the Balls node; sets the player's range of each bonus chip's resource.
    explicit CChipsDepot(const quarn::CXmlNode& node);

    // The entry of the type among the plain, bonus and special chips; null when none.
    ChipDescEx* GetChipDescEx(std::uint32_t type);
    // The credit of a plain or bonus chip; {0, 0} for other types.
    ResourceCredit GetResourceCredit(std::uint32_t type) const;
    // Sets the current credit amount of a plain or bonus chip; false for other types.
    bool SetAmount(std::uint32_t type, int amount);
    // Makes a plain or bonus chip available (and urgent) in the adventure.
    void SetAvailable(std::uint32_t type);
    // The file's worth and adventure availability for every chip; use counts cleared.
    void ResetToDefault();
    void CreateSnapshot(std::vector<ChipStateData>& out) const;
    void ApplySnapshot(const std::vector<ChipStateData>& states);
    // Records that a chosen chip is used in the level.
    void MarkUse(const ChipDesc& entry);
    // Chooses a level's chip kinds: plain chips (most wanted first, then random
    // ones by weight), then bonus chips.
    void SelectUsedChipTypes(std::vector<ChipDesc>& out, int allow_chip_types, int allow_bonus_types);

    std::vector<ChipDescEx> _chips; // "Ball" entries
    std::vector<ChipDescEx> _bonus_chips; // "BonusBall" entries
    ChipDescEx _puzzle_chip;
    ChipDescEx _multi_chip;
    ChipDescEx _bomb_chip;
    std::uint32_t _last_used_bonus = 0xFFFFFFFFu;

private:
    using Pools = std::map<std::uint32_t, std::vector<ChipDescEx>>;

    static void ParseChipDescEx(ChipKind kind, const quarn::CXmlNode& node, ChipDescEx& out);
    ChipDescEx* FindPlainOrBonus(std::uint32_t type);
    void CheckTypes() const;
    std::uint32_t SelectMostWantedChips(std::vector<ChipDesc>& out, std::uint32_t count, Pools& pools);
    void SelectRandomChips(std::vector<ChipDesc>& out, std::uint32_t count, Pools& pools);
};
