#pragma once

#include "quarn/core/depot_interface.h"

#include <cstdint>
#include <string>

// The city view as the rules reach it: present while the common city view exists.
class ICityDepot {
public:
    // Shows the construction at the upgrade level; animate false shows it at once.
    virtual void UpgradeConstruction(const std::string& id, std::uint32_t upgrade, bool animate) = 0;
    // The highest upgrade level the view has for the construction; k_none
    // (0xFFFFFFFF) for a construction it does not show.
    virtual std::uint32_t GetLastUpgrade(const std::string& id) const = 0;

protected:
    ~ICityDepot() = default;
};

namespace data {

extern const quarn::depot_interface<ICityDepot> city;

// The common city view registers itself (null when it goes).
void SetCity(ICityDepot* city);

} // namespace data
