/*
 * Stores a user profile as XML while treating its data block as raw text. save writes the name
 * through the archive and the block straight to the stream; load lets the archive step over the
 * block to learn where it ends, then copies those bytes. The streams passed in must therefore be
 * the ones the archives work on.
 */
#include "velmora/model/user/name_data_xml_serializer.h"

#include "velmora/model/archives/skip_xml_iarchive.h"

#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <string>
#include <vector>

CNameDataXmlSerializer::CNameDataXmlSerializer(
    std::istream* in, std::ostream* out, CUserProfiles::Profile* profile)
    : _in(in)
    , _out(out)
    , _profile(profile)
{
}

template <class Archive> void CNameDataXmlSerializer::save(Archive& archive, const unsigned int) const
{
    archive << boost::serialization::make_nvp("UserName", _profile->name);
    const std::vector<char>& data = _profile->data;
    // load copies from right behind UserName, so its block can already start with a line break;
    // adding one regardless would lengthen the block with each load and save.
    if (!data.empty() && data.front() != '\n')
        *_out << '\n';
    _out->write(data.data(), static_cast<std::streamsize>(data.size()));
}

template <class Archive> void CNameDataXmlSerializer::load(Archive& archive, const unsigned int version)
{
    if (version > 1)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version));
    archive >> boost::serialization::make_nvp("UserName", _profile->name);
    const std::streampos start = _in->tellg();
    ProfileDataStub stub;
    archive >> boost::serialization::make_nvp(CUserProfiles::_s_user_profile_data, stub);
    const std::streampos end = _in->tellg();
    if (start == std::streampos(-1) || end == std::streampos(-1) || end < start)
        throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
    // Goes back for the bytes the stub stepped over. Reading exactly end - start of them leaves
    // the stream at end, where the archive continues.
    _in->seekg(start);
    _profile->data.resize(static_cast<std::size_t>(end - start));
    _in->read(_profile->data.data(), static_cast<std::streamsize>(_profile->data.size()));
    if (!*_in)
        throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
    // Version 0 has no such list, so it stays empty.
    _profile->kept_images.clear();
    if (version == 1) {
        std::vector<std::string> kept;
        archive >> boost::serialization::make_nvp("KeptImages", kept);
        for (const std::string& image : kept)
            _profile->kept_images.emplace_back(image.begin(), image.end());
    }
}

// The templates are defined in this source file, so use with a further archive type needs its own
// instantiation here.
template void CNameDataXmlSerializer::save(boost::archive::xml_oarchive&, const unsigned int) const;
template void CNameDataXmlSerializer::load(boost::archive::skip_xml_iarchive&, const unsigned int);
