#pragma once

#include "velmora/scenes/game/playing_level_data.h"

#include <boost/serialization/version.hpp>
#include <vector>

// The scene in which a level is played. For now only what a profile's image
// keeps of it: one unfinished level per kind of play and the hints still to
// show; the scene itself comes with the game scene's own work.
class CGameScene {
public:
    using PlayingLevelData = ::PlayingLevelData;
    // The records, in this order.
    enum LevelSlot : int {
        ls_adventure = 0,
        ls_blitz_easy = 1,
        ls_blitz_normal = 2,
        ls_blitz_hard = 3,
        ls_tourney = 4,
        ls_extras = 5,
        k_level_slot_count = 6
    };

    CGameScene();

    // Writes the board on screen into the current record's level text. Called
    // before the image is written; the board does this once it exists.
    void SaveCurrentLevel();

    // The five records but the tourney's, then the hints. Writing first lets
    // the board save the level on screen; reading leaves no current record.
    template <class Archive> void serialize(Archive& archive, const unsigned int version);

    PlayingLevelData _levels[k_level_slot_count];
    PlayingLevelData* _cur_level = nullptr; // one of _levels while a level is played
    std::vector<int> _hints_to_show; // hint slots of the user events
};

BOOST_CLASS_VERSION(CGameScene, 101)
