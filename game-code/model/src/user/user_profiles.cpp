#include "velmora/model/user/user_profiles.h"

#include "quarn/core/assert.h"
#include "quarn/core/strings.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"
#include "user/log_error.h"
#include "velmora/model/archives/bounded_binary_iarchive.h"
#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/skip_xml_iarchive.h"
#include "velmora/model/user/name_data_xml_serializer.h"
#include "velmora/model/user/save_file.h"
#include "velmora/model/user/trophy_passwords.h"

#include <algorithm>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

BOOST_CLASS_VERSION(CUserProfiles::Profile, 0)

namespace boost::serialization {

// Name, then image. The previous program wrote a version 1 that also held the
// images kept because they could not be read; those move to the side file.
template <class Archive>
void serialize(Archive& archive, CUserProfiles::Profile& profile, const unsigned int version)
{
    if (Archive::is_loading::value && version > 1)
        throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version));
    archive& make_nvp("name", profile.name);
    archive& make_nvp("data", profile.data);
    if (version == 1)
        archive& make_nvp("kept_images", profile.kept_images);
}

} // namespace boost::serialization

namespace {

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

// Names are short texts; a length past this is no name.
constexpr std::uint64_t k_longest_name = 4096;

// Could a profile record start at offset? Its name's length and text are
// checked before anything is read through the archive.
bool MayStartRecord(const std::string& bytes, std::size_t offset)
{
    std::uint64_t length = 0;
    if (offset + sizeof(length) > bytes.size())
        return false;
    std::memcpy(&length, bytes.data() + offset, sizeof(length));
    if (length == 0 || length > k_longest_name || length > bytes.size() - offset - sizeof(length))
        return false;
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data() + offset + sizeof(length));
    return std::all_of(text, text + length, [](unsigned char c) { return c >= 0x20 && c != 0x7f; });
}

// The bytes boost writes for a class before its first object: the tracking
// level and the class version.
std::size_t ClassPreambleSize()
{
    const CUserProfiles::Profile empty {};
    std::ostringstream whole;
    std::ostringstream fields;
    {
        boost::archive::binary_oarchive archive(whole, boost::archive::no_header);
        archive << empty;
        boost::archive::binary_oarchive plain(fields, boost::archive::no_header);
        plain << empty.name << empty.data;
    }
    return whole.str().size() - fields.str().size();
}

// The profile list of the binary file, in the bytes boost writes for a
// std::list, read one profile at a time. A profile that cannot be read is
// reported and dropped, and reading goes on where the next profiles can be
// read to the end of the file, so that damage inside one profile costs no other.
// The saved count only says how many to expect: the profiles are read to the
// end of the file, and a damaged count costs none of them.
struct ProfileListArchive {
    std::list<CUserProfiles::Profile>* profiles;
    std::istream* in; // reading only
    const std::string* bytes; // reading only: the whole input of in
    bool damaged = false;
    bool quiet = false; // reading only: a second look that logs nothing

    static constexpr std::size_t k_unknown_count = SIZE_MAX;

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
        const std::streamoff at_count = in->tellg();
        std::size_t expected = 0;
        try {
            collection_size_type count;
            archive >> make_nvp("count", count);
            expected = count;
            item_version_type item_version(0);
            if (library_version_type(3) < archive.get_library_version())
                archive >> make_nvp("item_version", item_version);
        } catch (const std::exception& e) {
            damaged = true;
            expected = k_unknown_count;
            Report(quarn::core::make_str(
                "CUserProfiles: the profile count cannot be read - %s; the profiles after it are read",
                e.what()));
            if (at_count < 0)
                return;
            in->clear();
            in->seekg(at_count + CountSize(archive));
        }
        ReadProfiles(archive, expected);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

    // The bytes of the count and the item version in this archive's library version.
    template <class Archive> static std::streamoff CountSize(Archive& archive)
    {
        std::ostringstream out;
        {
            boost::archive::binary_oarchive sizes(out, boost::archive::no_header);
            sizes << boost::serialization::collection_size_type(0);
            if (boost::serialization::library_version_type(3) < archive.get_library_version())
                sizes << boost::serialization::item_version_type(0);
        }
        return static_cast<std::streamoff>(out.str().size());
    }

    void Report(const std::string& text) const
    {
        if (!quiet)
            LogError(text);
    }

    // Profiles one after another from the stream's position to the end of the
    // file; expected is the saved count (a different number read is damage),
    // or k_unknown_count. class_read: a profile was read before, so the next
    // one has no class preamble.
    template <class Archive>
    void ReadProfiles(Archive& archive, std::size_t expected, bool class_read = false)
    {
        const auto size = static_cast<std::streamoff>(bytes->size());
        std::size_t read = 0;
        std::streamoff last_start = -1;
        for (;;) {
            const std::streamoff start = in->tellg();
            if (start >= size)
                break;
            CUserProfiles::Profile profile;
            if (start >= 0 && TryRead(archive, profile, !quiet)) {
                profiles->push_back(std::move(profile));
                last_start = start;
                ++read;
                continue;
            }
            damaged = true;
            if (expected == k_unknown_count)
                Report(quarn::core::make_str("CUserProfiles: profile %zu cannot be read", read + 1));
            else
                Report(quarn::core::make_str("CUserProfiles: profile %zu of %zu cannot be read", read + 1,
                    std::max(expected, read + 1)));
            if (start < 0)
                return;
            const std::size_t preamble = class_read || read > 0 ? 0 : ClassPreambleSize();
            CUserProfiles::Profile cut;
            std::size_t image_at = 0;
            const bool runs_past
                = RunsPastTheEnd(static_cast<std::size_t>(start) + preamble, cut.name, image_at);
            const std::size_t before_tail = profiles->size();
            // The profile before may have run long over the next ones: the
            // search for the profiles after the damage starts inside it.
            const std::size_t tail = ReadTail(archive, (last_start >= 0 ? last_start : start) + 1);
            // A record cut with the file, or whose image's length is damaged:
            // its image is the bytes up to the records read after it, and the
            // sections of it that read are kept when the player is loaded.
            if (runs_past && tail > image_at) {
                cut.data.assign(bytes->begin() + static_cast<std::ptrdiff_t>(image_at),
                    bytes->begin() + static_cast<std::ptrdiff_t>(tail));
                Report(
                    quarn::core::make_str("CUserProfiles: the image of \"%s\" runs past the end of the file; "
                                          "its %zu bytes there are read as a short image",
                        cut.name.c_str(), cut.data.size()));
                profiles->insert(
                    std::next(profiles->begin(), static_cast<std::ptrdiff_t>(before_tail)), std::move(cut));
            }
            return;
        }
        if (expected != k_unknown_count && read != expected) {
            damaged = true;
            Report(quarn::core::make_str(
                "CUserProfiles: the file counts %zu profiles and holds %zu", expected, read));
        }
    }

    // The profiles found in bytes no header leads to (the file's head is
    // damaged): from the earliest offset past from at which a first profile,
    // with its class's preamble, reads, as many as read from there.
    void SearchFromScratch(std::streamoff from)
    {
        const std::size_t preamble = ClassPreambleSize();
        for (auto at = static_cast<std::size_t>(std::max<std::streamoff>(from, 0));
             at + preamble < bytes->size(); ++at) {
            if (!MayStartRecord(*bytes, at + preamble))
                continue;
            in->clear();
            in->seekg(static_cast<std::streamoff>(at));
            boost::archive::bounded_binary_iarchive archive(*in, boost::archive::no_header);
            CUserProfiles::Profile profile;
            if (!TryRead(archive, profile, false) || profile.data.empty())
                continue;
            profiles->push_back(std::move(profile));
            ReadProfiles(archive, k_unknown_count, true);
            damaged = true;
            return;
        }
        damaged = true;
    }

    template <class Archive>
    static bool TryRead(Archive& archive, CUserProfiles::Profile& profile, bool report)
    {
        try {
            archive >> boost::serialization::make_nvp("item", profile);
            return true;
        } catch (const std::exception& e) {
            if (report)
                LogError(
                    quarn::core::make_str("CUserProfiles: profile serialization failure - %s", e.what()));
        } catch (...) {
            if (report)
                LogError("CUserProfiles: profile serialization unknown failure");
        }
        return false;
    }

    // Reads the profiles that follow one another from an offset past from to
    // the end of the file: the part after the damage. Text inside an image may
    // read as a record by chance, and its image may run on to a real record or
    // to the end: of the offsets from which records follow one another to the
    // end, the one with the most records is taken, and of two with as many the
    // later, which a record found by chance inside an image could only lengthen.
    // Answers where the records read begin (the end of the file without any).
    template <class Archive> std::size_t ReadTail(Archive& archive, std::streamoff from)
    {
        const std::size_t size = bytes->size();
        // Where a profile read at an offset ends, for the offsets where one can be read.
        std::map<std::size_t, std::size_t> ends;
        for (auto at = static_cast<std::size_t>(from); at < size; ++at) {
            if (!MayStartRecord(*bytes, at))
                continue;
            in->clear();
            in->seekg(static_cast<std::streamoff>(at));
            // Every saved profile holds an image: a text of the image read as a
            // name, with an empty collection after it, is no profile.
            CUserProfiles::Profile profile;
            if (TryRead(archive, profile, false) && !profile.data.empty()
                && in->tellg() > static_cast<std::streamoff>(at))
                ends[at] = static_cast<std::size_t>(in->tellg());
        }
        // How many records follow one another from an offset to the end of the file.
        std::map<std::size_t, std::size_t> reaching { { size, 0 } };
        std::size_t tail = size;
        std::size_t most = 0;
        for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
            const auto next = reaching.find(it->second);
            if (next == reaching.end())
                continue;
            const std::size_t count = next->second + 1;
            reaching.emplace(it->first, count);
            if (count > most) {
                most = count;
                tail = it->first;
            }
        }
        for (std::size_t at = tail; at < size; at = ends[at]) {
            in->clear();
            in->seekg(static_cast<std::streamoff>(at));
            CUserProfiles::Profile profile;
            if (!TryRead(archive, profile, !quiet))
                return tail;
            profiles->push_back(std::move(profile));
        }
        return tail;
    }

    // Does a record (name, then image) start at offset whose image's length
    // runs past the end of the file? Its name, and where its image begins.
    bool RunsPastTheEnd(std::size_t at, std::string& name, std::size_t& image_at) const
    {
        if (!MayStartRecord(*bytes, at))
            return false;
        std::uint64_t length = 0;
        std::memcpy(&length, bytes->data() + at, sizeof(length));
        const std::size_t count_at = at + sizeof(length) + static_cast<std::size_t>(length);
        std::uint64_t count = 0;
        if (count_at + sizeof(count) > bytes->size())
            return false;
        std::memcpy(&count, bytes->data() + count_at, sizeof(count));
        image_at = count_at + sizeof(count);
        if (count <= bytes->size() - image_at)
            return false;
        name.assign(bytes->data() + at + sizeof(length), static_cast<std::size_t>(length));
        return true;
    }
};

// The profiles that are kept once read: those with a name, each name once.
std::size_t NamedCount(const std::list<CUserProfiles::Profile>& profiles)
{
    std::set<std::string> names;
    for (const CUserProfiles::Profile& profile : profiles) {
        if (!profile.name.empty())
            names.insert(profile.name);
    }
    return names.size();
}

// The side file: the kept images by profile name.
using KeptImages = std::map<std::string, std::vector<std::vector<char>>>;

std::vector<unsigned char> ReadWhole(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!quarn::kernel::fs.available())
        return bytes;
    const quarn::read_data_handle file = quarn::kernel::fs->ReadFile(path.c_str());
    const std::uint32_t size = file ? file->GetSize() : 0;
    bytes.resize(size);
    if (size != 0)
        bytes.resize(file->Read(bytes.data(), size));
    return bytes;
}

} // namespace

const char* const CUserProfiles::_s_user_profile_header = "UserProfile";
const char* const CUserProfiles::_s_user_profile_data = "ProfileData";
const char* const CUserProfiles::_s_cur_user_name = "CurUserName";
const char* const CUserProfiles::_s_kept_suffix = ".kept";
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
    if (!files) {
        QUARN_FAIL(quarn::core::assert_crash, "CUserProfiles: can not open user profiles file: " + _path);
        return;
    }
    // Where the file cannot be made the game still plays; its saves fail with their reason.
    if (!files->IsExistFile(_path.c_str()) && !files->ResetFile(_path.c_str())) {
        LogError(quarn::core::make_str(
            "CUserProfiles: the user profiles file %s cannot be created; the players start afresh",
            _path.c_str()));
        return;
    }
    const quarn::read_data_handle file = files->ReadFile(_path.c_str());
    if (!file) {
        LogError(quarn::core::make_str(
            "CUserProfiles: the user profiles file %s cannot be opened; it is not saved over in this run",
            _path.c_str()));
        _file_locked = true;
        return;
    }
    const std::uint32_t size = file->GetSize();
    std::vector<unsigned char> bytes(size);
    if (size != 0)
        bytes.resize(file->Read(bytes.data(), size));
    std::vector<unsigned char> plain = bytes;
    if (_decode)
        _decode(plain.data(), plain.size());

    std::string cur_name;
    _read_damage = false;
    if (!plain.empty()) {
        std::istringstream in(std::string(plain.begin(), plain.end()));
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
            LogError(quarn::core::make_str(
                "CUserProfiles: user profiles file %s corrupted - %s", _path.c_str(), e.what()));
            _read_damage = true;
        } catch (...) {
            LogError(quarn::core::make_str(
                "CUserProfiles: user profiles file %s corrupted - unknown error", _path.c_str()));
            _read_damage = true;
        }
    }
    DropInvalidProfiles();
    if (_read_damage)
        KeepDamagedFile(_path, bytes, false);
    LoadKeptImages();
    // The stored current player stays current whenever it was read.
    _cur = Find(cur_name);
    if (_cur == _profiles.end() && (cur_name.empty() || _read_damage))
        _cur = _profiles.begin();
    // What could be read replaces the damaged file at once, which is kept aside
    // whole: the next start finds a whole file and keeps nothing again.
    if (_read_damage && !_file_locked)
        SaveProfiles();
}

void CUserProfiles::LoadKeptImages()
{
    for (const Profile& profile : _profiles)
        _kept_file_used = _kept_file_used || !profile.kept_images.empty();
    const std::string path = _path + _s_kept_suffix;
    if (!quarn::kernel::fs.available() || !quarn::kernel::fs->IsExistFile(path.c_str()))
        return;
    _kept_file_used = true;
    const std::vector<unsigned char> bytes = ReadWhole(path);
    if (bytes.empty())
        return;
    std::vector<unsigned char> plain = bytes;
    if (_decode)
        _decode(plain.data(), plain.size());
    KeptImages kept;
    try {
        std::istringstream in(std::string(plain.begin(), plain.end()));
        boost::archive::bounded_binary_iarchive archive(in);
        archive >> kept;
    } catch (const std::exception& e) {
        LogError(quarn::core::make_str(
            "CUserProfiles: kept images file %s corrupted - %s", path.c_str(), e.what()));
        KeepDamagedFile(path, bytes, true);
        return;
    }
    for (Profile& profile : _profiles) {
        const auto found = kept.find(profile.name);
        if (found == kept.end())
            continue;
        for (const std::vector<char>& image : found->second) {
            if (std::find(profile.kept_images.begin(), profile.kept_images.end(), image)
                == profile.kept_images.end())
                profile.kept_images.push_back(image);
        }
    }
}

bool CUserProfiles::SaveKeptImages()
{
    KeptImages kept;
    for (const Profile& profile : _profiles) {
        if (!profile.kept_images.empty())
            kept[profile.name] = profile.kept_images;
    }
    if (kept.empty() && !_kept_file_used)
        return true;
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out);
        archive << kept;
    }
    std::string bytes = out.str();
    if (_encode)
        _encode(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    const std::string path = _path + _s_kept_suffix;
    std::string reason;
    int error = 0;
    // An image of the older format may still hold a trophy password.
    if (!WriteSaveFile(path, bytes.data(), bytes.size(), true, &reason, &error)) {
        LogSaveFailure(
            quarn::core::make_str("CUserProfiles: kept images file write failure - %s", reason.c_str()),
            error);
        return false;
    }
    _kept_file_used = !kept.empty();
    return true;
}

void CUserProfiles::DoLoadDataBin(std::istream& in, std::string& cur_name)
{
    const std::string bytes = static_cast<std::istringstream&>(in).str();
    ProfileListArchive list { &_profiles, &in, &bytes };
    std::streamoff head_end = 0;
    try {
        boost::archive::bounded_binary_iarchive archive(in);
        head_end = in.tellg();
        archive >> cur_name;
        archive >> list;
    } catch (const std::exception& e) {
        LogError(quarn::core::make_str("CUserProfiles: user profiles file %s corrupted - its head cannot be "
                                       "read (%s); the profiles after it are searched for",
            _path.c_str(), e.what()));
        cur_name.clear();
        list.damaged = true;
        _profiles.clear();
        list.SearchFromScratch(std::max<std::streamoff>(head_end, 0));
        _read_damage = true;
        return;
    }
    if (!list.damaged)
        return;
    // Damage may have misled the reading (a count or a name of the wrong
    // length): a search that assumes nothing of the head may find more.
    _read_damage = true;
    std::list<Profile> searched;
    ProfileListArchive search { &searched, &in, &bytes };
    search.quiet = true;
    search.SearchFromScratch(0);
    // Only whole, named profiles count: a search that started inside an image
    // reads records without names that are dropped afterwards.
    if (NamedCount(searched) > NamedCount(_profiles))
        _profiles.swap(searched);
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

void CUserProfiles::KeepDamagedFile(
    const std::string& path, const std::vector<unsigned char>& bytes, bool move)
{
    std::string reason;
    const std::string kept = ::KeepDamagedFile(path, bytes.data(), bytes.size(), move, &reason);
    if (!kept.empty()) {
        LogError(
            quarn::core::make_str("CUserProfiles: the file %s could not be read in full and is kept as %s",
                path.c_str(), kept.c_str()));
        return;
    }
    LogError(quarn::core::make_str("CUserProfiles: the file %s could not be read in full nor kept aside "
                                   "(%s); it is not saved over in this run",
        path.c_str(), reason.c_str()));
    _file_locked = true;
}

void CUserProfiles::DoSaveDataBin(std::ostream& out, const std::string& cur_name) const
{
    boost::archive::binary_oarchive archive(out);
    archive << cur_name;
    const ProfileListArchive list { const_cast<std::list<Profile>*>(&_profiles), nullptr, nullptr };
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
    // The kept images go first: the profiles file no longer holds them.
    if (!SaveKeptImages())
        return false;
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
    std::string reason;
    int error = 0;
    if (!WriteSaveFile(_path, bytes.data(), bytes.size(), false, &reason, &error)) {
        LogSaveFailure(
            quarn::core::make_str("CUserProfiles: user profiles file write failure - %s", reason.c_str()),
            error);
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
    std::vector<std::string> damaged;
    const bool read = _profile_serializer->Load(image, nullptr, damaged);
    if (read && damaged.empty())
        return true;
    // The image stays with the profile, so a later program that can read it finds it.
    Profile& profile = *_cur;
    const bool known = profile.data.empty() || profile.data == _empty_profile
        || std::find(profile.kept_images.begin(), profile.kept_images.end(), profile.data)
            != profile.kept_images.end();
    if (!known)
        profile.kept_images.push_back(profile.data);
    std::istringstream fresh(Bytes(_empty_profile));
    std::vector<std::string> unread;
    if (read) {
        std::string names;
        for (const std::string& name : damaged)
            names += (names.empty() ? "" : ", ") + name;
        LogError(quarn::core::make_str("CUserProfiles: the image of \"%s\" could not be read in full and is "
                                       "kept; these parts of it start afresh: %s",
            profile.name.c_str(), names.c_str()));
        return _profile_serializer->Load(fresh, &damaged, unread);
    }
    if (!known)
        LogError(quarn::core::make_str("CUserProfiles: the unreadable image of \"%s\" is kept with the "
                                       "profile; the player starts afresh",
            profile.name.c_str()));
    profile.data = _empty_profile;
    return _profile_serializer->Load(fresh, nullptr, unread);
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
    CTrophyPasswords::DropProfile(name);
    return save ? SaveProfiles() : true;
}

CUserProfiles::ProfileList::iterator CUserProfiles::Find(const std::string& name)
{
    return std::find_if(
        _profiles.begin(), _profiles.end(), [&name](const Profile& profile) { return profile.name == name; });
}
