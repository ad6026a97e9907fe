/*
 * Keeps the players' profiles, each a name and an image of bytes, in one file, with a side file of
 * kept images and, for the binary format, an index describing the records. Loading decodes and
 * parses the file, drops bad names, picks the current player and merges the side file; damage
 * found on the way is gathered in one flag, which has the file kept aside and saved anew. Saving
 * writes the side file, the index and then the profiles file. The live game state passes through a
 * serializer, which must be installed before the current player can be loaded or saved.
 */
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
#include "velmora/model/user/player_name.h"
#include "velmora/model/user/profiles_reading.h"
#include "velmora/model/user/save_file.h"
#include "velmora/model/user/trophy_passwords.h"

#include <algorithm>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

// Records are saved as version 0, so the version 1 branch below serves loading only and kept
// images do not go into the profiles file.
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

// Throws after the assertion, so that it never returns even where a failed assertion lets the
// program go on. The callers' handlers turn the exception into read damage when loading and into a
// failed save when saving.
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
// std::list: the count, the item version, then the records. The file is read
// from its bytes (profiles_reading.h), so that damage inside one record costs
// no other.
struct ProfileListArchive {
    // Not owned: the list has to outlive the archive call that writes it.
    const std::list<CUserProfiles::Profile>* profiles;

    template <class Archive> void serialize(Archive& archive, const unsigned int)
    {
        using namespace boost::serialization;
        // Count and version go out in boost's own wrapper types, so that the archive picks the
        // same overloads for them as it does for a real std::list.
        const collection_size_type count(profiles->size());
        const item_version_type item_version(version<CUserProfiles::Profile>::value);
        archive << make_nvp("count", count);
        archive << make_nvp("item_version", item_version);
        for (const CUserProfiles::Profile& profile : *profiles)
            archive << make_nvp("item", profile);
    }
};

// The side file: the kept images by profile name.
using KeptImages = std::map<std::string, std::vector<std::vector<char>>>;

// Gives no bytes for a missing file system, a file that does not open and an empty file alike, so
// callers cannot tell these apart. A short read cuts the result to the bytes that came.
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
// The suffixes are added to the whole path: a profiles file "players" has "players.kept" and
// "players.index" beside it.
const char* const CUserProfiles::_s_kept_suffix = ".kept";
const char* const CUserProfiles::_s_index_suffix = ".index";
const std::string CUserProfiles::_s_empty_user_name;

CUserProfiles::CUserProfiles(ArchiveType type, const char* path, SaveDataHook encode, SaveDataHook decode)
    : _archive_type(type)
    , _encode(encode)
    , _decode(decode)
    , _cur(_profiles.end())
{
    // The hooks are settled first, because LoadProfiles already decodes with them. No serializer
    // is installed yet, so this reads the profiles' bytes but does not touch the live game state.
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
    // Clearing the list invalidates an iterator to an element, so the current player is reset
    // along with it.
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
    // The file exists but does not open, so its contents are unknown. The lock makes SaveProfiles
    // refuse, or the next save would replace the players in it with an empty list.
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
    // The hook works in place, so it gets a copy. The bytes as they were on disk are still needed
    // if the file has to be kept aside.
    std::vector<unsigned char> plain = bytes;
    if (_decode)
        _decode(plain.data(), plain.size());

    std::string cur_name;
    _read_damage = false;
    _on_disk_known = false;
    _index_unread = false;
    _index_stale = false;
    // An empty file, such as one just created above, is no damage: there are no players and no
    // current name, and nothing is kept aside.
    if (!plain.empty()) {
        const std::string text(plain.begin(), plain.end());
        std::istringstream in(text);
        // Profiles already in the list when an exception comes stay there; the damage flag then
        // has the whole file kept aside before they are saved over it.
        try {
            switch (_archive_type) {
            case at_binary:
                DoLoadDataBin(text, cur_name);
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
    // Has to run before the current player is looked up: erasing a profile would leave an iterator
    // to it dangling.
    DropInvalidProfiles();
    // The stored current player stays current whenever it was read; a name
    // that names none is damage, and the first player is current instead.
    _cur = Find(cur_name);
    if (_cur == _profiles.end() && !cur_name.empty()) {
        LogError(player_name::IsValid(cur_name)
                ? quarn::core::make_str("CUserProfiles: the current player \"%s\" is none of the file's "
                                        "players; the first is current",
                    cur_name.c_str())
                : "CUserProfiles: the current player's name is damaged; the first player is current");
        _read_damage = true;
    }
    // With no profiles at all, begin() equals end(), so there is still no current player.
    if (_cur == _profiles.end())
        _cur = _profiles.begin();
    // A description without a current player takes the position of the one chosen above: 0 for the
    // first profile, 2 for the third.
    if (_on_disk_known && _on_disk.current == CProfilesIndex::k_no_current && HasCurrent())
        _on_disk.current = static_cast<std::size_t>(std::distance(_profiles.begin(), _cur));
    // Copies and does not move, so the damaged file stays in place until a save replaces it. If
    // the copy fails, this sets the lock, which holds back both writes at the end.
    if (_read_damage)
        KeepDamagedFile(_path, bytes, false);
    // Has to come before the save below: SaveProfiles writes the side file from the images in
    // memory, and would otherwise replace it without those it held.
    LoadKeptImages();
    // What could be read replaces the damaged file at once, which is kept aside
    // whole: the next start finds a whole file and keeps nothing again.
    if (_read_damage && !_file_locked)
        SaveProfiles();
    else if ((_index_unread || _index_stale) && _on_disk_known && !_file_locked)
        WriteIndex({ _on_disk }, true);
}

// Adds the side file's images to the profiles of the same name. Images under a name no profile has
// are not taken over, so they are gone from the side file once it is next written.
void CUserProfiles::LoadKeptImages()
{
    // Images that came inside the profiles file count as use of the side file as well. The flag
    // tells SaveKeptImages that it has to write even when no image is left.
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
        // The damaged side file is moved away, not copied, so the next start does not meet it
        // again. If that fails, the lock stops all saves, since SaveProfiles checks it before it
        // writes the side file.
        KeepDamagedFile(path, bytes, true);
        return;
    }
    for (Profile& profile : _profiles) {
        const auto found = kept.find(profile.name);
        if (found == kept.end())
            continue;
        for (const std::vector<char>& image : found->second) {
            // An image held both in the profile's record and in the side file is kept once.
            if (std::find(profile.kept_images.begin(), profile.kept_images.end(), image)
                == profile.kept_images.end())
                profile.kept_images.push_back(image);
        }
    }
}

// Gathers the profiles' kept images by name and writes them as one binary archive. A failure makes
// the whole save fail before the profiles file is touched.
bool CUserProfiles::SaveKeptImages()
{
    KeptImages kept;
    for (const Profile& profile : _profiles) {
        if (!profile.kept_images.empty())
            kept[profile.name] = profile.kept_images;
    }
    // With no images and no side file in use there is nothing to do. If the last profile with
    // images was removed, an empty map is written once to clear the file, and the flag then goes
    // down.
    if (kept.empty() && !_kept_file_used)
        return true;
    // The inner block ends the archive before its bytes are taken from the stream.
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

// A missing index gives an empty list and is no fault. One that exists but cannot be read sets a
// flag, on which LoadProfiles writes a new index if the profiles file is sound.
std::vector<CProfilesIndex::File> CUserProfiles::ReadIndex()
{
    std::vector<CProfilesIndex::File> files;
    const std::string path = _path + _s_index_suffix;
    if (!quarn::kernel::fs.available() || !quarn::kernel::fs->IsExistFile(path.c_str()))
        return files;
    // The index goes through neither hook: it is read here, and written by WriteIndex, as it
    // stands.
    const std::vector<unsigned char> bytes = ReadWhole(path);
    std::string reason;
    if (CProfilesIndex::Read(std::string(bytes.begin(), bytes.end()), files, reason))
        return files;
    if (quarn::kernel::log.available())
        quarn::kernel::log->Warning(
            "CUserProfiles: the index %s cannot be read (%s); the profiles are read by their shape",
            path.c_str(), reason.c_str());
    _index_unread = true;
    return files;
}

// Leaves the parsing to CProfilesReading, which gets the decoded bytes and the index, and takes
// over its profiles, current name and messages. Only a sound reading sets the description of the
// file on disk, which later saves compare with the file.
void CUserProfiles::DoLoadDataBin(const std::string& bytes, std::string& cur_name)
{
    const std::vector<CProfilesIndex::File> index = ReadIndex();
    const CProfilesReading reading(bytes, index);
    if (!reading.IsHeadRead())
        LogError(quarn::core::make_str("CUserProfiles: user profiles file %s corrupted - its head cannot be "
                                       "read; the profiles after it are searched for",
            _path.c_str()));
    for (const std::string& note : reading.GetNotes())
        LogError(note);
    for (const std::string& warning : reading.GetWarnings()) {
        if (quarn::kernel::log.available())
            quarn::kernel::log->Warning("%s", warning.c_str());
    }
    _read_damage = _read_damage || !reading.IsSound();
    _profiles = reading.GetProfiles();
    cur_name = reading.GetCurrent();
    // The description stays unknown for a damaged file, so the index is not rewritten from it
    // during loading.
    if (!reading.IsSound())
        return;
    _on_disk = reading.Describe();
    _on_disk_known = true;
    // With no index entries there is nothing to compare, and with a matching one nothing to mend.
    // A missing index is therefore not made here but by the next save.
    if (index.empty() || reading.IsDescribed())
        return;
    // A copy restored or brought from elsewhere, or a changed byte inside an
    // image that still reads: no other copy is better than the file.
    const std::string path = _path + _s_index_suffix;
    _index_stale = true;
    if (!quarn::kernel::log.available())
        return;
    // Joins the names in quotes: Ann and Bob give "Ann", "Bob".
    std::string players;
    for (const std::string& name : reading.GetChangedPlayers())
        players += (players.empty() ? "\"" : ", \"") + name + "\"";
    if (!players.empty())
        quarn::kernel::log->Warning("CUserProfiles: the index %s gives other checksums for %s; the file %s "
                                    "reads whole and is taken as it is",
            path.c_str(), players.c_str(), _path.c_str());
    else
        quarn::kernel::log->Info("CUserProfiles: the index %s described another save; the file %s reads "
                                 "whole and is taken as it is",
            path.c_str(), _path.c_str());
}

// Reads the current name and then profiles until one fails. An archive_exception is taken as the
// end of what is there, while any other exception is logged and marks damage.
void CUserProfiles::DoLoadDataXml(std::istream& in, std::string& cur_name)
{
    using boost::serialization::make_nvp;
    boost::archive::skip_xml_iarchive archive(in, boost::archive::no_xml_tag_checking);
    const std::streampos start = in.tellg();
    try {
        archive >> make_nvp(_s_cur_user_name, cur_name);
    } catch (const boost::archive::archive_exception&) {
        // Without a readable current name the stream goes back, so that the loop reads the same
        // text as the first profile. The error state has to be cleared first, because seekg fails
        // on a stream whose fail bit is set.
        in.clear();
        in.seekg(start);
        cur_name.clear();
    } catch (...) {
        LogError("CUserProfiles: unknown load failure");
        _read_damage = true;
        return;
    }
    // The text holds no count. With two profiles in it, a third blank one is added, fails to read
    // and is removed again, which ends the loop.
    for (;;) {
        _profiles.emplace_back();
        // The serializer fills the element through this pointer, which is why the element is added
        // before it is read.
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

// Keeps the first profile of each valid name: of Ann, Bob, Ann the third goes. Names are unique
// afterwards, which Find and the side file's map by name rely on.
void CUserProfiles::DropInvalidProfiles()
{
    std::set<std::string> seen;
    for (auto it = _profiles.begin(); it != _profiles.end();) {
        if (player_name::IsValid(it->name) && seen.insert(it->name).second) {
            ++it;
            continue;
        }
        // A name no player can have is damage, not a text to show.
        LogError(player_name::IsValid(it->name)
                ? quarn::core::make_str(
                    "CUserProfiles: a profile with the name \"%s\" met before is dropped", it->name.c_str())
                : "CUserProfiles: a profile with a name no player can have is dropped");
        _read_damage = true;
        it = _profiles.erase(it);
    }
}

// Wraps the free function of the same name, hence the leading :: in the call, and logs the
// outcome. An empty result means that nothing could be kept; the file on disk is then the only
// copy, so saving is locked.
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

// Writes the current name and the profile list, then works out where each record lies so that the
// index can describe it. The description is of the plain bytes, so it has to be made before the
// encoding hook runs.
std::string CUserProfiles::WriteBinary(
    const ProfileList& profiles, const std::string& current, CProfilesIndex::File& description)
{
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out);
        archive << current;
        const ProfileListArchive list { &profiles };
        archive << list;
    }
    std::string bytes = out.str();
    // Each record is its name's length and name, its image's length and
    // image; the head is what comes before them.
    std::vector<std::pair<std::size_t, std::size_t>> records;
    // Counted back from the end, so the size of the head need not be known. Ann with 100 image
    // bytes takes 16 + 3 + 100 = 119 and Bob with 50 takes 69, together 188. In an archive of 260
    // bytes the records start at 72, and are 72 to 191 and 191 to 260.
    std::size_t total = 0;
    for (const Profile& profile : profiles)
        total += 2 * sizeof(std::uint64_t) + profile.name.size() + profile.data.size();
    std::size_t at = bytes.size() - total;
    // Stays so when there is no current player, since no profile has an empty name.
    std::size_t current_at = CProfilesIndex::k_no_current;
    for (const Profile& profile : profiles) {
        const std::size_t end = at + 2 * sizeof(std::uint64_t) + profile.name.size() + profile.data.size();
        if (profile.name == current)
            current_at = records.size();
        records.emplace_back(at, end);
        at = end;
    }
    description = CProfilesIndex::Describe(bytes, 0, records, current_at);
    return bytes;
}

void CUserProfiles::DoSaveDataXml(std::ostream& out, const std::string& cur_name) const
{
    using boost::serialization::make_nvp;
    // The archive writes its closing tag when it is destroyed, at the end of this method, so the
    // caller must take the text only after the return.
    boost::archive::xml_oarchive archive(out);
    out << '\n';
    archive << make_nvp(_s_cur_user_name, cur_name);
    for (const Profile& profile : _profiles) {
        out << '\n';
        const CNameDataXmlSerializer serializer(nullptr, &out, const_cast<Profile*>(&profile));
        archive << make_nvp(_s_user_profile_header, serializer);
    }
}

// Builds the whole file in memory before it writes it, so a failure while archiving leaves the
// profiles file as it was. The index is prepared before the file and completed after it. Trouble
// with the index alone stops the save only when an old index can be neither rewritten nor removed.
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
    std::string bytes;
    CProfilesIndex::File next;
    try {
        switch (_archive_type) {
        case at_binary:
            bytes = WriteBinary(_profiles, GetCurUser(), next);
            break;
        case at_xml: {
            std::ostringstream out;
            DoSaveDataXml(out, GetCurUser());
            bytes = out.str();
            break;
        }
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
    // The XML format has no index, so both index steps are left out for it.
    const bool indexed = _archive_type == at_binary;
    // A failed index write is told once a save.
    bool index_told = false;
    if (indexed && !PrepareIndex(next, index_told))
        return false;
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
    // The file is in place by now, so a failed index write here no longer makes the save fail.
    if (indexed)
        CompleteIndex(next, index_told);
    return true;
}

// Reads the file again at each binary save and makes sure the description in memory still fits it,
// or makes a new one from its shape. An empty or damaged file gives false and leaves the
// description unknown.
bool CUserProfiles::DescribeOnDisk()
{
    std::vector<unsigned char> bytes = ReadWhole(_path);
    if (_decode)
        _decode(bytes.data(), bytes.size());
    const std::string text(bytes.begin(), bytes.end());
    if (_on_disk_known && CProfilesIndex::Holds(text, _on_disk))
        return true;
    // Another run, or a copy put in its place, replaced the file read.
    const CProfilesReading reading(text, {});
    _on_disk_known = !text.empty() && reading.IsSound();
    if (_on_disk_known)
        _on_disk = reading.Describe();
    return _on_disk_known;
}

// Brings the index into a state that fits both the file on disk and the one about to replace it.
// False means the save must not go on; told is set once a write failure has been logged, so the
// same save does not log a second one.
bool CUserProfiles::PrepareIndex(const CProfilesIndex::File& next, bool& told)
{
    const bool sound = DescribeOnDisk();
    if (sound) {
        // Both descriptions go in, so whether a crash comes before or after the file is replaced,
        // the index has one that fits. An unchanged save needs a single entry.
        std::vector<CProfilesIndex::File> files { next };
        if (!(_on_disk == next))
            files.push_back(_on_disk);
        if (WriteIndex(files, true))
            return true;
        told = true;
    }
    const std::string path = _path + _s_index_suffix;
    // A damaged file keeps the index that mends it until the mended one is in
    // place: a crash before then leaves both, a full disk the old index. The
    // new file's description comes first; the oldest of the others gives way
    // where there are too many (the new one names every player as mended).
    struct stat on_disk { };
    if (!sound && ::stat(_path.c_str(), &on_disk) == 0 && on_disk.st_size > 0) {
        std::vector<CProfilesIndex::File> files { next };
        for (CProfilesIndex::File& file : ReadIndex())
            files.push_back(std::move(file));
        if (!WriteIndex(files, true))
            told = true;
        // Makes CompleteIndex write an index of the new file alone once that file is in place.
        _on_disk_known = false;
        return true;
    }
    // A crash before the new file is written then leaves no index, rather
    // than one that calls a sound file damaged.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        _on_disk_known = false;
        return true;
    }
    LogError(quarn::core::make_str("CUserProfiles: user profiles file write failure - the index %s cannot "
                                   "be removed: %s",
        path.c_str(), std::strerror(errno)));
    return false;
}

// Takes the new file's description as that of the file on disk. If the index already holds it,
// nothing more is written; if writing fails, the description stays unknown and the next save reads
// the file afresh.
void CUserProfiles::CompleteIndex(const CProfilesIndex::File& next, bool told)
{
    // Where the index was removed, the new file is described now; a failure
    // leaves the file without one, read by its records' shape.
    if (!_on_disk_known && !WriteIndex({ next }, !told))
        return;
    _on_disk = next;
    _on_disk_known = true;
}

// With tell false a failure is only returned, for callers that have already logged one in this
// save.
bool CUserProfiles::WriteIndex(const std::vector<CProfilesIndex::File>& files, bool tell)
{
    const std::string text = CProfilesIndex::Write(files);
    const std::string path = _path + _s_index_suffix;
    std::string reason;
    int error = 0;
    if (WriteSaveFile(path, text.data(), text.size(), false, &reason, &error))
        return true;
    if (tell)
        LogSaveFailure(
            quarn::core::make_str("CUserProfiles: user profiles index write failure - %s", reason.c_str()),
            error);
    return false;
}

// The empty profile is whatever the serializer saves at this moment, so it has to be installed
// while the game state is still that of a fresh player.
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
        // The former empty image, if there is one, stays as it was.
        QUARN_FAIL(quarn::core::assert_crash, "CUserProfiles: create empty profile failure.");
        return;
    }
    const std::string image = out.str();
    _empty_profile.assign(image.begin(), image.end());
}

// Stores the live state in the current profile and writes all files. The image is replaced only
// after the serializer succeeds, so a failure there leaves the old one in place.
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

// Has three outcomes: the image reads whole, it reads with some parts damaged and those start
// afresh, or it does not read and the player starts afresh. In the last two a new unreadable image
// is kept with the profile, in memory until the next save.
bool CUserProfiles::LoadCurUser()
{
    if (!_profile_serializer || !HasCurrent())
        return false;
    std::istringstream image(Bytes(_cur->data));
    std::vector<std::string> damaged;
    // No image (its bytes were lost, which reading the file told): a fresh player.
    const bool read = !_cur->data.empty() && _profile_serializer->Load(image, nullptr, damaged);
    if (read && damaged.empty())
        return true;
    // The image stays with the profile, so a later program that can read it finds it.
    Profile& profile = *_cur;
    // An image that is empty, equal to the fresh one or already kept is not kept again, so loading
    // the same damaged image at each start adds it once.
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
        // The second load hands over the list of damaged parts, so that the empty profile fills in
        // those and the parts that were read stay.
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
    // Has to come before the switch: the live state still belongs to the former player and would
    // otherwise be stored in the new one's profile. Its result is not checked, so a failed save,
    // or no former player, does not stop the switch. The file gets the new current name with the
    // next save.
    SaveCurUser();
    _cur = found;
    return LoadCurUser();
}

const std::string& CUserProfiles::GetCurUser() const
{
    return HasCurrent() ? _cur->name : _s_empty_user_name;
}

// An index past the end gives the empty name. The list is walked from its start, so the cost grows
// with the index.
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

// The new player gets a copy of the empty profile and does not become current; that takes
// SetCurUser. Adding to a std::list leaves the iterator to the current player valid. If the save
// fails, the result is false but the profile stays in the list.
bool CUserProfiles::AddUser(const std::string& name, bool save)
{
    // Any other name would be taken for damage when the file is read.
    if (!player_name::IsValid(name) || !player_name::IsTypeable(name) || Find(name) != _profiles.end())
        return false;
    _profiles.push_back({ name, _empty_profile, {} });
    return save ? SaveProfiles() : true;
}

bool CUserProfiles::RemoveUser(const std::string& name, bool save)
{
    const ProfileList::iterator found = Find(name);
    if (found == _profiles.end())
        return false;
    // Done before the erase, which would leave the iterator dangling. No player is current
    // afterwards until SetCurUser names one.
    if (found == _cur)
        _cur = _profiles.end();
    _profiles.erase(found);
    CTrophyPasswords::DropProfile(name);
    return save ? SaveProfiles() : true;
}

// Gives end() when no profile has the name, which callers have to check before they use the
// result.
CUserProfiles::ProfileList::iterator CUserProfiles::Find(const std::string& name)
{
    return std::find_if(
        _profiles.begin(), _profiles.end(), [&name](const Profile& profile) { return profile.name == name; });
}
