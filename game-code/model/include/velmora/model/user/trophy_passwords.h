#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>

// The trophy-submission passwords of the device's players, kept out of the
// profiles file: "trophy_passwords.xml" in the save folder, readable by its
// owner alone, one entry per player's uuid with the profile's name. Without a
// save folder nothing is kept. A damaged file is logged (never its text) and
// kept aside once, owner-only, and reads as empty; it is never written over
// when it could not be kept.
class CTrophyPasswords {
public:
    // The player's password; empty when none is kept.
    static std::string Get(const boost::uuids::uuid& player);
    // Keeps the password of the player, whose profile is named profile (an
    // empty password drops the entry); false when the file could not be
    // written. Writes nothing when the entry is already so.
    static bool Set(
        const boost::uuids::uuid& player, const std::string& profile, const std::string& password);
    // Drops the entries of the removed profile; false when the file could not be written.
    static bool DropProfile(const std::string& profile);

    static const char* const _s_file_name;
};
