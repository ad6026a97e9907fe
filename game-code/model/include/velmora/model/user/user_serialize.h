#pragma once

#include "velmora/model/user/trophy_data.h"
#include "velmora/model/user/user.h"

#include <boost/serialization/version.hpp>

// What the player keeps in a profile's image, in this order. The trophy
// password is not among it: the image holds an empty text in its place and the
// password is kept by CTrophyPasswords (an older image's password moves there
// when it is read). Reading draws a uuid for a player who has none, counts a
// new session and brings every counter into its range.
template <class Archive> void serialize(Archive& archive, CUser& user, const unsigned int version);

BOOST_CLASS_VERSION(CUser, 101)
BOOST_CLASS_VERSION(CUser::BlitzData, 101)
BOOST_CLASS_VERSION(CUser::MediaHistory, 101)
BOOST_CLASS_VERSION(CUser::CityState, 101)
BOOST_CLASS_VERSION(CUser::ConstructionState, 101)
BOOST_CLASS_VERSION(TrophyData, 101)
