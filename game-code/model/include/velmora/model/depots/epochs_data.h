#pragma once

#include "quarn/core/depot_interface.h"

#include <string>

class CEpochsDepot;

namespace data::shop {

// The epochs table; made by the shop when it first starts.
extern const quarn::depot_interface<CEpochsDepot> epochs;

// Reads the first Epochs element of the file.
void CreateEpochsData(const std::string& path);
void DestroyEpochsData();

} // namespace data::shop
