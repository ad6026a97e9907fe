#pragma once

#include "fake_game.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

namespace quarn::test {

// The game object of the previous version, for writing its images: the same
// sections, one after another in the image's own archive.
class PreviousGame {
public:
    explicit PreviousGame(FakeGame& game)
        : _game(game)
    {
    }
    template <class Archive> void serialize(Archive& archive, const unsigned int)
    {
        using boost::serialization::make_nvp;
        archive& make_nvp("UserData", *data::user);
        archive& make_nvp("ChipsData", *data::game::chips);
        archive& make_nvp("UserEvents", *data::user_events);
        CTrophyRoomDialog empty;
        archive& make_nvp("TrophyRoom", _game.trophy_room ? *_game.trophy_room : empty);
        archive& make_nvp("GameScene", _game.game_scene);
        archive& make_nvp("MenuScene", _game.menu_scene);
    }

private:
    FakeGame& _game;
};

} // namespace quarn::test

BOOST_CLASS_VERSION(quarn::test::PreviousGame, 102)
