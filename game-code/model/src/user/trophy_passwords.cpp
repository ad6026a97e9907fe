/*
 * Keeps one password per player uuid in an XML file of the save folder. Nothing is held between
 * calls: Get, Set and DropProfile each load the whole file into a map through Read, and the two
 * that change it hand the whole map to Write. Read also repairs, keeping a damaged file under
 * another name before it writes back what it could recover. When it returns false no such copy
 * exists, and a caller that meant to write must stop there.
 */
#include "velmora/model/user/trophy_passwords.h"

#include "quarn/core/strings.h"
#include "quarn/kernel/file_system.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"
#include "user/log_error.h"
#include "velmora/model/user/save_file.h"

#include <boost/uuid/uuid_io.hpp>
#include <map>
#include <vector>

namespace {

struct Entry {
    std::string profile;
    std::string password;
};
using PasswordMap = std::map<std::string, Entry>; // by uuid

// The Player entries of a document of the file; false when it is not one
// (another root, or other elements beside the entries, which are read all the same).
bool ReadEntries(const quarn::CXmlFile& document, PasswordMap& passwords)
{
    const quarn::CXmlNode root = document.SelectFirstNode("TrophyPasswords");
    if (!root.IsValid())
        return false;
    const quarn::CXmlNodeList players = root.SelectNodes("Player");
    // A uuid that occurs twice keeps its last entry, and a missing attribute reads as an empty
    // string.
    for (std::size_t i = 0; i < players.GetLength(); ++i) {
        passwords[players[i].GetAttrAsString("uuid", "")]
            = { players[i].GetAttrAsString("profile", ""), players[i].GetAttrAsString("password", "") };
    }
    // Three Player elements beside one other element give 4 against 3, so the result is false
    // although the three are in the map.
    return root.SelectNodes("*").GetLength() == players.GetLength();
}

quarn::read_data_handle Stream(const std::string& text)
{
    return quarn::kernel::fs->ReadData(text.data(), static_cast<std::uint32_t>(text.size()), nullptr);
}

// The whole entries of a file cut short: the text up to the end of its last
// element, closed. The writer escapes '>' in values, so "/>" ends an element.
void ReadWholeEntries(const std::string& path, const std::string& text, PasswordMap& passwords)
{
    // A text that stops inside its third Player is cut after the second one's "/>", hence end + 2,
    // and the root is closed by hand. Without the root's opening tag the added closing tag would
    // match nothing, so such a text is given up.
    const std::size_t end = text.rfind("/>");
    if (end == std::string::npos || text.find("<TrophyPasswords") == std::string::npos)
        return;
    quarn::CXmlFile document;
    // The joined string is a temporary that lives to the end of this condition, so its bytes are
    // still there while TrySetData runs.
    if (document.TrySetData(Stream(text.substr(0, end + 2) + "</TrophyPasswords>"), path.c_str()))
        ReadEntries(document, passwords);
}

// Declared ahead because Read writes back what it recovers.
bool Write(const std::string& path, const PasswordMap& passwords);

// The file's entries; false when it is damaged and could not be kept aside,
// so that it must not be written over. A damaged file keeps the entries that
// read, written back at once in a whole file.
bool Read(const std::string& path, PasswordMap& passwords)
{
    passwords.clear();
    // No path, no file system or no file means no passwords yet, not damage, so the result is true
    // with an empty map.
    if (path.empty() || !quarn::kernel::fs.available() || !quarn::kernel::fs->IsExistFile(path.c_str()))
        return true;
    const quarn::read_data_handle data = quarn::kernel::fs->ReadFile(path.c_str());
    if (!data || data->GetSize() == 0)
        return true;
    std::string bytes(data->GetSize(), '\0');
    // Read may deliver fewer bytes than asked for; the resize drops the zero padding that would
    // otherwise reach the parser.
    bytes.resize(data->Read(bytes.data(), data->GetSize()));
    quarn::CXmlFile document;
    const bool parsed = document.TrySetData(Stream(bytes), path.c_str());
    if (parsed && ReadEntries(document, passwords))
        return true;
    // A document that parsed has already given its entries in ReadEntries, so only unparsed text
    // needs the salvage.
    if (!parsed)
        ReadWholeEntries(path, bytes, passwords);
    std::string reason;
    const std::string kept = KeepDamagedFile(path, bytes.data(), bytes.size(), true, &reason);
    if (kept.empty()) {
        LogError(quarn::core::make_str(
            "Trophy passwords: %s is damaged and cannot be kept aside (%s); it is not saved over",
            path.c_str(), reason.c_str()));
        return false;
    }
    LogError(quarn::core::make_str("Trophy passwords: %s is damaged and kept as %s; %zu of its passwords "
                                   "could be read, the others must be entered again",
        path.c_str(), kept.c_str(), passwords.size()));
    // With nothing recovered no new file is written. The result is not needed here, since Write
    // logs its own failure.
    if (!passwords.empty())
        Write(path, passwords);
    return true;
}

bool Write(const std::string& path, const PasswordMap& passwords)
{
    quarn::CXmlFile document;
    quarn::CXmlNode root = document.Create("TrophyPasswords");
    for (const auto& [uuid, entry] : passwords) {
        quarn::CXmlNode node = root.AddNode("Player");
        node.SetAttr("uuid", uuid.c_str());
        node.SetAttr("profile", entry.profile.c_str());
        node.SetAttr("password", entry.password.c_str());
    }
    std::string reason;
    int error = 0;
    if (WriteSaveXml(document, path, nullptr, true, &reason, &error))
        return true;
    LogSaveFailure(
        quarn::core::make_str("Trophy passwords: %s could not be written - %s", path.c_str(), reason.c_str()),
        error);
    return false;
}

} // namespace

const char* const CTrophyPasswords::_s_file_name = "trophy_passwords.xml";

std::string CTrophyPasswords::Get(const boost::uuids::uuid& player)
{
    PasswordMap passwords;
    // The result of Read does not matter to a lookup: entries recovered from a damaged file can
    // still be returned, as nothing is written here.
    Read(SaveFolderFile(_s_file_name), passwords);
    const auto found = passwords.find(boost::uuids::to_string(player));
    return found == passwords.end() ? std::string() : found->second.password;
}

bool CTrophyPasswords::Set(
    const boost::uuids::uuid& player, const std::string& profile, const std::string& password)
{
    const std::string path = SaveFolderFile(_s_file_name);
    PasswordMap passwords;
    // Path and file system are tested apart from Read, which answers true without them and would
    // let the call go on to Write.
    if (path.empty() || !quarn::kernel::fs.available() || !Read(path, passwords))
        return false;
    const std::string key = boost::uuids::to_string(player);
    const auto found = passwords.find(key);
    // Nothing would change: an empty password for a player without an entry, or the same password
    // and profile again. The file is then left untouched.
    if (password.empty() ? found == passwords.end()
                         : found != passwords.end() && found->second.password == password
                && found->second.profile == profile)
        return true;
    // An empty password removes the entry. The test above has returned when there was none, so
    // found is valid to erase.
    if (password.empty())
        passwords.erase(found);
    else
        passwords[key] = { profile, password };
    return Write(path, passwords);
}

bool CTrophyPasswords::DropProfile(const std::string& profile)
{
    const std::string path = SaveFolderFile(_s_file_name);
    PasswordMap passwords;
    if (path.empty() || !quarn::kernel::fs.available() || !Read(path, passwords))
        return false;
    std::size_t dropped = 0;
    for (auto it = passwords.begin(); it != passwords.end();) {
        if (it->second.profile == profile) {
            // erase returns the entry after the removed one, so the iterator is stepped by hand
            // only in the other branch.
            it = passwords.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    // A profile without entries counts as success and saves a rewrite.
    return dropped == 0 || Write(path, passwords);
}
