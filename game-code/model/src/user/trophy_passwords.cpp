#include "velmora/model/user/trophy_passwords.h"

#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/user/save_file.h"

#include <boost/uuid/uuid_io.hpp>
#include <map>
#include <vector>

namespace {

using PasswordMap = std::map<std::string, std::string>;

PasswordMap Read(const std::string& path)
{
    PasswordMap passwords;
    if (path.empty() || !quarn::kernel::fs.available() || !quarn::kernel::fs->IsExistFile(path.c_str()))
        return passwords;
    const quarn::read_data_handle data = quarn::kernel::fs->ReadFile(path.c_str());
    if (!data || data->GetSize() == 0)
        return passwords;
    quarn::CXmlFile document;
    if (!document.TrySetData(data)) {
        std::vector<std::uint8_t> bytes(data->GetSize());
        data->Seek(0, quarn::sys::seek_set);
        bytes.resize(data->Read(bytes.data(), data->GetSize()));
        const std::string kept = KeepDamagedCopy(path, bytes.data(), bytes.size());
        if (quarn::kernel::log.available())
            quarn::kernel::log->Error(
                "Trophy passwords: %s is damaged and kept as %s", path.c_str(), kept.c_str());
        return passwords;
    }
    const quarn::CXmlNodeList players = document.SelectNodes("/TrophyPasswords/Player");
    for (std::size_t i = 0; i < players.GetLength(); ++i)
        passwords[players[i].GetAttrAsString("uuid", "")] = players[i].GetAttrAsString("password", "");
    return passwords;
}

} // namespace

const char* const CTrophyPasswords::_s_file_name = "trophy_passwords.xml";

std::string CTrophyPasswords::Get(const boost::uuids::uuid& player)
{
    const PasswordMap passwords = Read(SaveFolderFile(_s_file_name));
    const auto found = passwords.find(boost::uuids::to_string(player));
    return found == passwords.end() ? std::string() : found->second;
}

bool CTrophyPasswords::Set(const boost::uuids::uuid& player, const std::string& password)
{
    const std::string path = SaveFolderFile(_s_file_name);
    if (path.empty() || !quarn::kernel::fs.available())
        return false;
    PasswordMap passwords = Read(path);
    const std::string key = boost::uuids::to_string(player);
    const auto found = passwords.find(key);
    if (password.empty() ? found == passwords.end() : found != passwords.end() && found->second == password)
        return true;
    if (password.empty())
        passwords.erase(found);
    else
        passwords[key] = password;

    quarn::CXmlFile document;
    quarn::CXmlNode root = document.Create("TrophyPasswords");
    for (const auto& [uuid, text] : passwords) {
        quarn::CXmlNode entry = root.AddNode("Player");
        entry.SetAttr("uuid", uuid.c_str());
        entry.SetAttr("password", text.c_str());
    }
    if (!WriteSaveXml(document, path, nullptr, true)) {
        if (quarn::kernel::log.available())
            quarn::kernel::log->Error("Trophy passwords: %s could not be written", path.c_str());
        return false;
    }
    return true;
}
