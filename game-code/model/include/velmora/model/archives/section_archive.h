#pragma once

#include "velmora/model/archives/saved_archives.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <cctype>
#include <exception>
#include <sstream>
#include <string>
#include <type_traits>

// A section of a saved record kept as an archive of its own, of the enclosing
// archive's kind, and written into the record as a text. A reader knows where
// each section ends, so damage inside one costs no other, and no section
// relies on what another declared of the classes they share.

// Writes the object as the section of that name.
template <class OArchive, class T> void SaveSection(OArchive& archive, const char* name, const T& object)
{
    std::ostringstream out;
    {
        OArchive section(out, boost::archive::no_header);
        section << boost::serialization::make_nvp(name, object);
    }
    const std::string text = out.str();
    archive << boost::serialization::make_nvp(name, text);
}

// Reads the text of the next section; false when the record is damaged there,
// which leaves the sections after it out of reach too.
template <class IArchive> bool ReadSectionText(IArchive& archive, const char* name, std::string& text)
{
    try {
        archive >> boost::serialization::make_nvp(name, text);
        return true;
    } catch (const std::exception&) {
        text.clear();
        return false;
    }
}

// Reads the object from a section's text; false when the text does not read
// exactly to its end (what is left over is damage, or bytes read by rules that
// do not fit them), which may leave the object read in part.
template <class IArchive, class T> bool LoadSection(const std::string& text, const char* name, T& object)
{
    constexpr bool xml = std::is_same_v<IArchive, boost::archive::skip_xml_iarchive>;
    std::istringstream in(text);
    try {
        IArchive section(in,
            xml ? boost::archive::no_header | boost::archive::no_xml_tag_checking
                : boost::archive::no_header);
        section >> boost::serialization::make_nvp(name, object);
    } catch (const std::exception&) {
        return false;
    }
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (!xml || !std::isspace(c))
            return false;
    }
    return true;
}
