#include "user_defaults.h"

#include "velmora/model/user/save_file.h"

#include <cstdlib>
#include <fstream>

namespace quarn::desktop {

namespace {

// More than the services ever keep; a bigger file is not ours.
constexpr std::size_t k_max_lines = 256;

bool IsClean(const std::string& text)
{
    return text.find_first_of("\r\n") == std::string::npos;
}

} // namespace

CUserDefaults::CUserDefaults(std::string path)
    : _path(std::move(path))
{
    if (_path.empty())
        return;
    std::ifstream in(_path);
    std::string line;
    for (std::size_t count = 0; count < k_max_lines && std::getline(in, line); ++count) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && equals != 0)
            _values[line.substr(0, equals)] = line.substr(equals + 1);
    }
}

std::string CUserDefaults::GetString(const std::string& key, const std::string& def) const
{
    const auto value = _values.find(key);
    return value == _values.end() ? def : value->second;
}

bool CUserDefaults::GetBool(const std::string& key, bool def) const
{
    const auto value = _values.find(key);
    return value == _values.end() ? def : value->second == "1";
}

long CUserDefaults::GetInt(const std::string& key, long def) const
{
    const auto value = _values.find(key);
    return value == _values.end() ? def : std::strtol(value->second.c_str(), nullptr, 10);
}

void CUserDefaults::Set(const std::string& key, const std::string& value)
{
    if (key.empty() || key.find('=') != std::string::npos || !IsClean(key) || !IsClean(value))
        return;
    _values[key] = value;
    Write();
}

void CUserDefaults::Remove(const std::string& key)
{
    if (_values.erase(key) != 0)
        Write();
}

std::vector<std::string> CUserDefaults::Keys() const
{
    std::vector<std::string> keys;
    for (const auto& entry : _values)
        keys.push_back(entry.first);
    return keys;
}

void CUserDefaults::Write() const
{
    if (_path.empty())
        return;
    std::string text;
    for (const auto& [key, value] : _values)
        text += key + '=' + value + '\n';
    // A failed write keeps the old file whole; the values live on for the run.
    WriteSaveFile(_path, text.data(), text.size());
}

} // namespace quarn::desktop
