#pragma once

#include "quarn/core/depot_interface.h"
#include "quarn/xml/xml_node.h"

#include <string>

class CEpochsDepot;

namespace data::shop {

// The epochs table; made with the game's data at start-up, since the player and
// the menu read it before the shop exists.
extern const quarn::depot_interface<CEpochsDepot> epochs;

// Reads the first Epochs element of the file, in place of a table made before.
void CreateEpochsData(const std::string& path);
// The same from the Epochs element itself.
void CreateEpochsData(const quarn::CXmlNode& root);
void DestroyEpochsData();

} // namespace data::shop
