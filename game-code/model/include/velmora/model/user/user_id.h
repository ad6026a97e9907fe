#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>

// A chart entry's player: the identity and the profile name.
struct UserId {
    // The entry is the current player's: the player's uuid and the current profile's name.
    bool IsMine() const;
    // By uuid bytes (unsigned, from the first), then by name.
    bool operator<(const UserId& other) const;

    boost::uuids::uuid uuid {}; // nil until given one
    std::string name;
};
