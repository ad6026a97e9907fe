#pragma once

#include "velmora/model/archives/class_version.h"
#include "velmora/model/depots/chips_serialize.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_serialize.h"
#include "velmora/model/user/user_serialize.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/menu/menu_scene.h"

#include <boost/serialization/nvp.hpp>

// The body of the game object's serialize: a profile's image. Game gives
//   CTrophyRoomDialog* GetTrophyRoomDialog()  the common dialogs' trophy room, or null;
//   CGameScene& GetGameScene();  CMenuScene& GetMenuScene();
//   void OnProfileStateLoaded()  forget the previous scene state and rebuild
//                                the city view from the player's current city;
// and declares BOOST_CLASS_VERSION(Game, 102). The player, the chips table and
// the user events must exist. Reading an image of a version below 101 leaves
// the menu scene as it is, one below 102 (written before the trophy room
// joined) the room.
template <class Archive, class Game>
void SerializeGameImage(Archive& archive, Game& game, const unsigned int version)
{
    using boost::serialization::make_nvp;
    boost::archive::check_class_version<Game>(archive, version);
    archive& make_nvp("UserData", *data::user);
    archive& make_nvp("ChipsData", *data::game::chips);
    archive& make_nvp("UserEvents", *data::user_events);
    if (Archive::is_saving::value || version >= 102) {
        // Without the common dialogs an empty room keeps the image's shape.
        CTrophyRoomDialog* trophy_room = game.GetTrophyRoomDialog();
        if (trophy_room) {
            archive& make_nvp("TrophyRoom", *trophy_room);
        } else {
            CTrophyRoomDialog empty;
            archive& make_nvp("TrophyRoom", empty);
        }
    }
    if constexpr (Archive::is_loading::value)
        game.OnProfileStateLoaded();
    // The game scene decides from the player, read above, what each record holds.
    archive& make_nvp("GameScene", game.GetGameScene());
    if (Archive::is_saving::value || version >= 101)
        archive& make_nvp("MenuScene", game.GetMenuScene());
}
