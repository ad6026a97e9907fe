#include "velmora/model/user/user_profiles.h"

#include "quarn/core/assert.h"
#include "quarn/core/strings.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"
#include "velmora/model/archives/bounded_binary_iarchive.h"
#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/skip_xml_iarchive.h"
#include "velmora/model/user/name_data_xml_serializer.h"
#include "velmora/model/user/save_file.h"

#include <algorithm>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <set>
#include <sstream>

BOOST_CLASS_VERSION(CUserProfiles::Profile, 1)

namespace boost::serialization {

// Name, image, then (from version 1) the images kept because they could not be read.
template <class Archive>
void serialize(Archive& archive, CUserProfiles::Profile& profile, const unsigned int version)
{
    boost::archive::check_class_version<CUserProfiles::Profile>(archive, version);
    archive& make_nvp("name", profile.name);
    archive& make_nvp("data", profile.data);
    if (version >= 1)
        archive& make_nvp("kept_images", profile.kept_images);
    else
        profile.kept_images.clear();
}

} // namespace boost::serialization

namespace {

void LogError(const std::string& text)
{
    if (quarn::kernel::log.available())
        quarn::kernel::log->Error("%s", text.c_str());
}

void LogCritical(const std::string& text)
{
    if (quarn::kernel::log.available())
        quarn::kernel::log->Critical("%s", text.c_str());
}

[[noreturn]] void UnknownArchiveType(unsigned type)
{
    QUARN_FAIL(quarn::core::assert_crash, "CUserProfiles: unknown archive type: " + std::to_string(type));
    throw std::logic_error("unknown archive type");
}

std::string Bytes(const std::vector<char>& data)
{
    return std::string(data.begin(), data.end());
}

// The profile list of the binary file, in the bytes boost writes for a
// std::list, read one profile at a time: a profile that fails is reported and
// the next one still tried.
struct ProfileListArchive {
    std::list<CUserProfiles::Profile>* profiles;
    std::istream* in; // reading only
    bool damaged = false;

    template <class Archive> void save(Archive& archive, const unsigned int) const
    {
        using namespace boost::serialization;
        const collection_size_type count(profiles->size());
        const item_version_type item_version(version<CUserProfiles::Profile>::value);
        archive << make_nvp("count", count);
        archive << make_nvp("item_version", item_version);
        for (const CUserProfiles::Profile& profile : *profiles)
            archive << make_nvp("item", profile);
    }

    template <class Archive> void load(Archive& archive, const unsigned int)
    {
        using namespace boost::serialization;
        collection_size_type count;
        archive >> make_nvp("count", count);
        item_version_type item_version(0);
        if (library_version_type(3) < archive.get_library_version())
            archive >> make_nvp("item_version", item_version);
        for (std::size_t i = 0; i < count; ++i) {
            CUserProfiles::Profile profile;
            try {
                archive >> make_nvp("item", profile);
            } catch (const std::exception& e) {
                LogCritical(quarn::core::make_str("Profile: serialization failure - %s", e.what()));
                damaged = true;
            } catch (...) {
                LogCritical("Profile: serialization unknown failure");
                damaged = true;
            }
            profiles->push_back(std::move(profile));
            // Past the end of the file every further profile would fail the same way.
            if (damaged && in->rdbuf()->sgetc() == std::char_traits<char>::eof())
                break;
        }
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

} // namespace

const char* const CUserProfiles::_s_user_profile_header = "UserProfile";
const char* const CUserProfiles::_s_user_profile_data = "ProfileData";
const char* const CUserProfiles::_s_cur_user_name = "CurUserName";
const std::string CUserProfiles::_s_empty_user_name;

CUserProfiles::CUserProfiles(ArchiveType type, const char* path, SaveDataHook encode, SaveDataHook decode)
    : _archive_type(type)
    , _encode(encode)
    , _decode(decode)
    , _cur(_profiles.end())
{
    AcceptSaveDataHooks("CUserProfiles", _encode, _decode);
    LoadProfiles(path);
}

CUserProfiles::~CUserProfiles() = default;

void CUserProfiles::ReportImageFailure(bool saving, const char* text)
{
    if (saving) {
        if (text)
            LogCritical(quarn::core::make_str("CUserProfiles: profile save failure - %s", text));
        else
            LogCritical("CUserProfiles: profile save unknown failure");
    } else {
        if (text)
            LogCritical(quarn::core::make_str("CUserProfiles: profile load failure - %s", text));
        else
            LogCritical("CUserProfiles: profile load unknown failure");
    }
}

void CUserProfiles::LoadProfiles(const char* path)
{
    _path = path ? path : "";
    _profiles.clear();
    _cur = _profiles.end();
    quarn::IFileSystem* files = quarn::kernel::fs.available() ? quarn::kernel::fs.get() : nullptr;
    if (!files || (!files->IsExistFile(_path.c_str()) && !files->ResetFile(_path.c_str()))) {
        QUARN_FAIL(quarn::core::assert_crash, "CUserProfiles: can not open user profiles file: " + _path);
        return;
    }
    const quarn::read_data_handle file = files->ReadFile(_path.c_str());
    if (!file) {
        QUARN_FAIL(quarn::core::assert_crash, "CUserProfiles: can not open user profiles file: " + _path);
        return;
    }
    const std::uint32_t size = file->GetSize();
    if (size == 0)
        return;
    std::vector<unsigned char> bytes(size);
    bytes.resize(file->Read(bytes.data(), size));
    std::vector<unsigned char> plain = bytes;
    if (_decode)
        _decode(plain.data(), plain.size());

    std::istringstream in(std::string(plain.begin(), plain.end()));
    std::string cur_name;
    _read_damage = false;
    try {
        switch (_archive_type) {
        case at_binary:
            DoLoadDataBin(in, cur_name);
            break;
        case at_xml:
            DoLoadDataXml(in, cur_name);
            break;
        default:
            UnknownArchiveType(_archive_type);
        }
    } catch (const std::exception& e) {
        LogError(quarn::core::make_str("CUserProfiles: user profiles file corrupted - %s", e.what()));
        _profiles.clear();
        _read_damage = true;
    } catch (...) {
        LogError("CUserProfiles: user profiles file corrupted - unknown error");
        _profiles.clear();
        _read_damage = true;
    }
    DropInvalidProfiles();
    if (_read_damage) {
        KeepDamagedFile(bytes);
        cur_name.clear();
        if (_profiles.empty())
            return;
    }
    _cur = cur_name.empty() ? _profiles.begin() : Find(cur_name);
}

void CUserProfiles::DoLoadDataBin(std::istream& in, std::string& cur_name)
{
    boost::archive::bounded_binary_iarchive archive(in);
    archive >> cur_name;
    ProfileListArchive list { &_profiles, &in };
    archive >> list;
    _read_damage = _read_damage || list.damaged;
}

void CUserProfiles::DoLoadDataXml(std::istream& in, std::string& cur_name)
{
    using boost::serialization::make_nvp;
    boost::archive::skip_xml_iarchive archive(in, boost::archive::no_xml_tag_checking);
    const std::streampos start = in.tellg();
    try {
        archive >> make_nvp(_s_cur_user_name, cur_name);
    } catch (const boost::archive::archive_exception&) {
        in.clear();
        in.seekg(start);
        cur_name.clear();
    } catch (...) {
        LogError("CUserProfiles: unknown load failure");
        _read_damage = true;
        return;
    }
    for (;;) {
        _profiles.emplace_back();
        CNameDataXmlSerializer serializer(&in, nullptr, &_profiles.back());
        try {
            archive >> make_nvp(_s_user_profile_header, serializer);
        } catch (const boost::archive::archive_exception&) {
            _profiles.pop_back();
            break;
        } catch (...) {
            LogError("CUserProfiles: unknown load failure");
            _profiles.pop_back();
            _read_damage = true;
            break;
        }
    }
}

void CUserProfiles::DropInvalidProfiles()
{
    std::set<std::string> seen;
    for (auto it = _profiles.begin(); it != _profiles.end();) {
        if (!it->name.empty() && seen.insert(it->name).second) {
            ++it;
            continue;
        }
        LogError(quarn::core::make_str(
            "CUserProfiles: a profile without a name or with the name \"%s\" met before is dropped",
            it->name.c_str()));
        _read_damage = true;
        it = _profiles.erase(it);
    }
}

void CUserProfiles::KeepDamagedFile(const std::vector<unsigned char>& bytes)
{
    const std::string kept = KeepDamagedCopy(_path, bytes.data(), bytes.size());
    if (!kept.empty()) {
        LogError(quarn::core::make_str(
            "CUserProfiles: the unreadable user profiles file is kept as %s", kept.c_str()));
        return;
    }
    LogError(quarn::core::make_str(
        "CUserProfiles: the unreadable user profiles file %s could not be kept aside; it is not saved over",
        _path.c_str()));
    _file_locked = true;
}

void CUserProfiles::DoSaveDataBin(std::ostream& out, const std::string& cur_name) const
{
    boost::archive::binary_oarchive archive(out);
    archive << cur_name;
    const ProfileListArchive list { const_cast<std::list<Profile>*>(&_profiles), nullptr };
    archive << list;
}

void CUserProfiles::DoSaveDataXml(std::ostream& out, const std::string& cur_name) const
{
    using boost::serialization::make_nvp;
    boost::archive::xml_oarchive archive(out);
    out << '\n';
    archive << make_nvp(_s_cur_user_name, cur_name);
    for (const Profile& profile : _profiles) {
        out << '\n';
        const CNameDataXmlSerializer serializer(nullptr, &out, const_cast<Profile*>(&profile));
        archive << make_nvp(_s_user_profile_header, serializer);
    }
}

bool CUserProfiles::SaveProfiles()
{
    if (_file_locked) {
        LogError(quarn::core::make_str(
            "CUserProfiles: user profiles file write failure - the unreadable file %s is kept in place",
            _path.c_str()));
        return false;
    }
    std::ostringstream out;
    try {
        switch (_archive_type) {
        case at_binary:
            DoSaveDataBin(out, GetCurUser());
            break;
        case at_xml:
            DoSaveDataXml(out, GetCurUser());
            break;
        default:
            UnknownArchiveType(_archive_type);
        }
    } catch (const std::exception& e) {
        LogError(quarn::core::make_str("CUserProfiles: user profiles file write failure - %s", e.what()));
        return false;
    } catch (...) {
        LogError("CUserProfiles: user profiles file write failure");
        return false;
    }
    std::string bytes = out.str();
    if (_encode)
        _encode(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    if (!WriteSaveFile(_path, bytes.data(), bytes.size())) {
        LogError("CUserProfiles: user profiles file write failure");
        return false;
    }
    return true;
}

void CUserProfiles::InstallSerializer(std::unique_ptr<ISerializable> serializer)
{
    _profile_serializer = std::move(serializer);
    CreateEmptyProfile();
}

void CUserProfiles::CreateEmptyProfile()
{
    if (!_profile_serializer)
        return;
    std::ostringstream out;
    if (!_profile_serializer->Save(out)) {
        QUARN_FAIL(quarn::core::assert_crash, "CUserProfiles: create empty profile failure.");
        return;
    }
    const std::string image = out.str();
    _empty_profile.assign(image.begin(), image.end());
}

bool CUserProfiles::SaveCurUser()
{
    if (!_profile_serializer || !HasCurrent())
        return false;
    std::ostringstream out;
    if (!_profile_serializer->Save(out))
        return false;
    const std::string image = out.str();
    _cur->data.assign(image.begin(), image.end());
    return SaveProfiles();
}

bool CUserProfiles::LoadCurUser()
{
    if (!_profile_serializer || !HasCurrent())
        return false;
    std::istringstream image(Bytes(_cur->data));
    if (_profile_serializer->Load(image))
        return true;
    // The player starts afresh; the image stays with the profile, so a later
    // program that can read it finds it.
    Profile& profile = *_cur;
    const bool known = profile.data.empty() || profile.data == _empty_profile
        || std::find(profile.kept_images.begin(), profile.kept_images.end(), profile.data)
            != profile.kept_images.end();
    if (!known) {
        profile.kept_images.push_back(profile.data);
        LogError(quarn::core::make_str("CUserProfiles: the unreadable image of \"%s\" is kept with the "
                                       "profile; the player starts afresh",
            profile.name.c_str()));
    }
    profile.data = _empty_profile;
    std::istringstream empty(Bytes(_empty_profile));
    return _profile_serializer->Load(empty);
}

bool CUserProfiles::SetCurUser(const std::string& name)
{
    if (name.empty())
        return false;
    const ProfileList::iterator found = Find(name);
    if (found == _profiles.end()) {
        LogError(
            quarn::core::make_str("CUserProfiles::SetCurUser failed - no user \"%s\" found", name.c_str()));
        return false;
    }
    SaveCurUser();
    _cur = found;
    return LoadCurUser();
}

const std::string& CUserProfiles::GetCurUser() const
{
    return HasCurrent() ? _cur->name : _s_empty_user_name;
}

const std::string& CUserProfiles::GetUser(std::uint32_t index) const
{
    if (index >= _profiles.size())
        return _s_empty_user_name;
    return std::next(_profiles.begin(), static_cast<std::ptrdiff_t>(index))->name;
}

void CUserProfiles::GetUsers(std::vector<std::string>& names) const
{
    names.clear();
    for (const Profile& profile : _profiles)
        names.push_back(profile.name);
}

std::uint32_t CUserProfiles::GetUsersCount() const
{
    return static_cast<std::uint32_t>(_profiles.size());
}

bool CUserProfiles::AddUser(const std::string& name, bool save)
{
    // A profile without a name could never be chosen, and is dropped when the file is read.
    if (name.empty() || Find(name) != _profiles.end())
        return false;
    _profiles.push_back({ name, _empty_profile, {} });
    return save ? SaveProfiles() : true;
}

bool CUserProfiles::RemoveUser(const std::string& name, bool save)
{
    const ProfileList::iterator found = Find(name);
    if (found == _profiles.end())
        return false;
    if (found == _cur)
        _cur = _profiles.end();
    _profiles.erase(found);
    return save ? SaveProfiles() : true;
}

CUserProfiles::ProfileList::iterator CUserProfiles::Find(const std::string& name)
{
    return std::find_if(
        _profiles.begin(), _profiles.end(), [&name](const Profile& profile) { return profile.name == name; });
}
