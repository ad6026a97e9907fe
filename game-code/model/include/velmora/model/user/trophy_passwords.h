#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>

// The trophy-submission passwords of the device's players, kept out of the
// profiles file: "trophy_passwords.xml" in the save folder, readable by its
// owner alone, one entry per player's uuid. Without a save folder nothing is
// kept. A damaged file is logged and kept aside, and reads as empty.
class CTrophyPasswords {
public:
    // The player's password; empty when none is kept.
    static std::string Get(const boost::uuids::uuid& player);
    // Keeps the password (an empty one drops the entry); false when the file
    // could not be written. Writes nothing when the entry is already so.
    static bool Set(const boost::uuids::uuid& player, const std::string& password);

    static const char* const _s_file_name;
};
