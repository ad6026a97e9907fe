#pragma once

#include "velmora/model/user/user_event_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_event_state_data.h"

#include <boost/serialization/version.hpp>

// What a profile's image keeps of the rules: the state of every event by id,
// in ascending id order (an id the rules no longer have is read and dropped,
// an event the image lacks starts from its loaded state), then the hint slots.
template <class Archive> void serialize(Archive& archive, CUserEventDepot& depot, const unsigned int version);
// One rule's state in the adventure's start-of-epoch snapshot.
template <class Archive>
void serialize(Archive& archive, UserEventStateData& state, const unsigned int version);

BOOST_CLASS_VERSION(CUserEventDepot, 101)
BOOST_CLASS_VERSION(UserEventData, 101)
BOOST_CLASS_VERSION(UserEventStateData, 101)
