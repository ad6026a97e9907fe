#pragma once

#include "quarn/core/ustring.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/puzzle_desc.h"
#include "velmora/model/resource_credit.h"
#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <string>
#include <vector>

// The epochs of the city and their constructions: icons, plans and their
// puzzles, prices, the chip kind each brings, and the game-complete list. It
// holds nothing of the player; the "current" queries follow the player's epoch.
class CEpochsDepot {
public:
    // The shop's bottom panel shows an epoch's constructions in this many slots.
    static constexpr std::uint32_t k_epoch_constructions = 4;

    struct ConstructionDesc {
        std::string id;
        int background = 0; // given to the next level when it is bought
        std::string music;
        std::string icon_no_plan;
        std::string icon_has_plan;
        std::string icon_bought;
        PuzzleDesc plan_puzzle;
        int ball_type = 0; // the chip kind it makes available
        std::vector<ResourceCredit> plan_access; // held, not paid, to research the plan
        std::vector<ResourceCredit> price;
    };
    struct EpochDesc {
        std::string title;
        int background = 0; // given to the next level when the epoch starts
        std::string music;
        std::vector<ConstructionDesc> constructions;
    };
    struct ResStringDesc {
        std::string alias;
        std::uint32_t color = 0; // 0xAABBGGRR
    };

    // Reads the Epochs root of "settings/scenes/shop/epochs.xml".
    explicit CEpochsDepot(const quarn::CXmlNode& root);

    std::uint32_t GetEpochsCount() const { return static_cast<std::uint32_t>(_epochs.size()); }
    // The epoch at the index; EmptyEpochDesc past the last.
    const EpochDesc& GetEpoch(std::uint32_t index) const;

    // Queries on the current epoch's construction at the index. Once every epoch
    // is built (the game-complete list) every amount answers 0, so those
    // constructions are open and cost nothing.
    bool IsPlanAvail(std::uint32_t index) const;
    int GetPlanResAmount(std::uint32_t index, ResourceType type) const;
    bool IsConstructionAvail(std::uint32_t index) const;
    int GetConstructionResAmount(std::uint32_t index, ResourceType type) const;
    bool IsAnyConstructionBuyable() const;

    // The current list: the current epoch's, or the game-complete list once all
    // epochs are built. An index past its end gives the empty record.
    std::uint32_t GetConstructionsCount() const;
    const ConstructionDesc& GetConstructionDesc(std::uint32_t index) const;
    const std::string& GetConstructionId(std::uint32_t index) const;

    // The construction of the id among the epochs, then the game-complete list;
    // an empty record for an empty or unknown id.
    const ConstructionDesc& GetConstructionDesc(const std::string& id) const;
    // The number of the current list's construction at the index in the plan
    // particle files and the purchase analytics: the player's epoch index x 4 +
    // the index, so the game-complete list follows on after the last epoch.
    std::uint32_t GetConstructionNumber(std::uint32_t index) const;

    // What the chip of the construction brings: its sprite, the resource's name
    // and colour. Outputs stay untouched when the chip kind is unknown; name and
    // colour too when no resource strings are loaded.
    void GetConstructionChipResource(
        const std::string& id, std::string& sprite, quarn::core::ustring& name, std::uint32_t& color);

    static const ConstructionDesc EmptyConstructionDesc;
    static const EpochDesc EmptyEpochDesc;

    std::vector<EpochDesc> _epochs;
    EpochDesc _game_complete; // only its construction list is filled
    std::uint32_t _constructions_count = 0;
    std::string _def_puzzle_parts;
    std::vector<ResStringDesc> _res_strings; // by resource type - 1

private:
    void LoadData(const quarn::CXmlNode& root);
    void LoadConstructions(const quarn::CXmlNode& parent, std::vector<ConstructionDesc>& out);
    void LoadConstruction(const quarn::CXmlNode& node, ConstructionDesc& out) const;
    bool IsIdTaken(const std::string& id) const;
    static std::uint32_t CurrentEpochIndex();
    bool IsBuiltAll() const;
    const std::vector<ConstructionDesc>& CurrentList() const;
    // The current epoch's construction at the index.
    const ConstructionDesc& EpochConstruction(std::uint32_t index) const;
};
