#pragma once

#include "velmora/model/depots/chip_desc.h"
#include "velmora/model/depots/game_data_chips.h"

#include <boost/serialization/version.hpp>

// What a profile's image keeps of the chips table: the player's state of each
// plain chip ("chip_item") and bonus chip ("bonus_item") in table order, with no
// count (an image fits a table of as many entries as when it was written), then
// the last bonus used. The rest of each entry comes from the settings.
template <class Archive> void serialize(Archive& archive, CChipsDepot& chips, const unsigned int version);
// One chip's adventure state in the start-of-epoch snapshot.
template <class Archive> void serialize(Archive& archive, ChipStateData& state, const unsigned int version);

BOOST_CLASS_VERSION(CChipsDepot, 101)
BOOST_CLASS_VERSION(ChipDescEx, 101)
BOOST_CLASS_VERSION(ChipStateData, 101)
