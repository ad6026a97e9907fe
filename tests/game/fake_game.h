#pragma once

#include "velmora/app/game_image.h"

#include <boost/serialization/version.hpp>
#include <memory>
#include <vector>

namespace quarn::test {

// What the profiles store needs of the game object: the sections of a
// profile's image and the steps between them, as the game object gives them.
class FakeGame {
public:
    CTrophyRoomDialog* GetTrophyRoomDialog() { return trophy_room.get(); }
    CGameScene& GetGameScene() { return game_scene; }
    CMenuSceneImage& GetMenuScene() { return menu_scene; }
    void OnProfileStateLoaded()
    {
        prev_state = 0;
        ++city_rebuilds;
        hints_at_city_rebuild = game_scene._hints_to_show;
    }

    // As made afresh (the game scene cannot be copied).
    void Reset()
    {
        for (PlayingLevelData& level : game_scene._levels)
            level = PlayingLevelData(level.mode, level.difficulty);
        game_scene._cur_level = nullptr;
        game_scene._hints_to_show.clear();
        menu_scene = CMenuSceneImage();
        trophy_room.reset();
        prev_state = 3;
        city_rebuilds = 0;
        hints_at_city_rebuild.clear();
    }

    template <class Archive> void serialize(Archive& archive, const unsigned int version)
    {
        SerializeGameImage(archive, *this, version);
    }

    CGameScene game_scene;
    CMenuSceneImage menu_scene;
    std::unique_ptr<CTrophyRoomDialog> trophy_room;
    int prev_state = 3; // the game object's remembered scene state
    int city_rebuilds = 0;
    std::vector<int> hints_at_city_rebuild; // the game scene's, when the city was rebuilt
};

} // namespace quarn::test

BOOST_CLASS_VERSION(quarn::test::FakeGame, 103)
