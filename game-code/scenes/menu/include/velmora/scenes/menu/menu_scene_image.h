#pragma once

#include <boost/serialization/version.hpp>

// What a profile's image keeps of the main menu (its last section):
// whether the player hid the cross-promotion panel. The menu scene works on
// this record, which the game object saves with the profile.
class CMenuSceneImage {
public:
    template <class Archive> void serialize(Archive& archive, const unsigned int version);

    bool _cross_promo_hidden = false;
};

BOOST_CLASS_VERSION(CMenuSceneImage, 101)
