#pragma once

#include "quarn/xml/xml_node.h"

#include <cstdint>
#include <string>
#include <vector>

// The epochs of the city and their constructions, as far as the player reads
// them (each epoch's and construction's background, music and chip kind, and
// the game-complete list). The shop's own fields (icons, plans, prices) come
// with the shop.
class CEpochsDepot {
public:
    struct ConstructionDesc {
        std::string id;
        int background = 0; // given to the next level when it is bought
        std::string music;
        int ball_type = 0; // the chip kind it makes available
    };
    struct EpochDesc {
        std::string title;
        int background = 0; // given to the next level when the epoch starts
        std::string music;
        std::vector<ConstructionDesc> constructions;
    };

    // Reads the Epochs root of "settings/scenes/shop/epochs.xml".
    explicit CEpochsDepot(const quarn::CXmlNode& root);

    std::uint32_t GetEpochsCount() const { return static_cast<std::uint32_t>(_epochs.size()); }
    // The epoch at the index; EmptyEpochDesc past the last.
    const EpochDesc& GetEpoch(std::uint32_t index) const;
    // The construction of the id among the epochs, then the game-complete list;
    // an empty record for an empty or unknown id.
    const ConstructionDesc& GetConstructionDesc(const std::string& id) const;

    static const ConstructionDesc EmptyConstructionDesc;
    static const EpochDesc EmptyEpochDesc;

    std::vector<EpochDesc> _epochs;
    EpochDesc _game_complete; // only its construction list is filled

private:
    static void LoadConstructions(const quarn::CXmlNode& parent, std::vector<ConstructionDesc>& out);
};
