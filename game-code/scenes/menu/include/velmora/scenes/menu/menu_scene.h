#pragma once

#include <boost/serialization/version.hpp>

// The main menu. For now only what a profile's image keeps of it (its last
// section): whether the player hid the cross-promotion panel. The scene itself
// comes with the menu's own work.
class CMenuScene {
public:
    template <class Archive> void serialize(Archive& archive, const unsigned int version);

    bool _cross_promo_hidden = false;
};

BOOST_CLASS_VERSION(CMenuScene, 101)
