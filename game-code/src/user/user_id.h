#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>

// A chart entry's player: the identity and the profile name.
struct UserId {
    boost::uuids::uuid uuid {}; // nil until given one
    std::string name;
};
