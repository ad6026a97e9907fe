#pragma once

#include "velmora/model/user/user_profiles.h"

#include <boost/serialization/level.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>
#include <istream>
#include <ostream>

// One profile in the XML form of the profiles file: the element "UserName",
// then the image's text as it stands (itself the element "ProfileData").
// Reading copies the image's text byte for byte, whatever the game's classes
// would make of it. The previous program wrote a version 1 that also held the
// images kept because they could not be read ("KeptImages"); they are read
// from it and kept in the side file since.
class CNameDataXmlSerializer {
public:
    // An element read only to be skipped whole: it reads no class record, so
    // no version it carries can refuse it.
    struct ProfileDataStub {
        template <class Archive> void serialize(Archive&, const unsigned int) { }
    };

    // Reading needs in (the stream the archive reads), writing out.
    CNameDataXmlSerializer(std::istream* in, std::ostream* out, CUserProfiles::Profile* profile);

    template <class Archive> void save(Archive& archive, const unsigned int version) const;
    template <class Archive> void load(Archive& archive, const unsigned int version);
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    std::istream* _in;
    std::ostream* _out;
    CUserProfiles::Profile* _profile;
};

BOOST_CLASS_VERSION(CNameDataXmlSerializer, 0)
BOOST_CLASS_IMPLEMENTATION(CNameDataXmlSerializer::ProfileDataStub, boost::serialization::object_serializable)
