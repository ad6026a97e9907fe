#include "user_defaults.h"

#include "velmora/model/user/save_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn::desktop {

namespace {

// More than a file of the most lines, each of the longest, holds: a file past
// it is not ours, and what follows is not read.
constexpr std::size_t k_longest_file = CUserDefaults::k_max_lines * (CUserDefaults::k_longest_line + 1);

bool IsKey(std::string_view key)
{
    if (key.empty())
        return false;
    for (const char c : key) {
        if (c < 0x20 || c > 0x7e || c == '=')
            return false;
    }
    return true;
}

bool IsValue(std::string_view value)
{
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

// A line the file may hold: "key=value", no longer than the longest.
bool IsLine(std::string_view key, std::string_view value)
{
    return key.size() + 1 + value.size() <= CUserDefaults::k_longest_line && IsKey(key) && IsValue(value);
}

// At most limit bytes of the open file; false (with reason) when reading failed.
bool ReadAtMost(int file, std::size_t limit, std::string& bytes, std::string& reason)
{
    char chunk[4096];
    while (bytes.size() < limit) {
        const ssize_t got = ::read(file, chunk, std::min(sizeof chunk, limit - bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = std::strerror(errno);
            return false;
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

} // namespace

CUserDefaults::CUserDefaults(std::string path, Log log, Log notes)
    : _path(std::move(path))
    , _log(std::move(log))
    , _notes(std::move(notes))
{
    if (!_path.empty())
        Read();
}

void CUserDefaults::Read()
{
    struct stat status { };
    std::string bytes;
    std::string reason;
    const int file = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        if (errno == ENOENT)
            return;
        reason = std::strerror(errno);
    } else {
        if (::fstat(file, &status) != 0)
            reason = std::strerror(errno);
        else if (!S_ISREG(status.st_mode))
            reason = "it is no file";
        else
            ReadAtMost(file, k_longest_file + 1, bytes, reason);
        ::close(file);
    }
    if (!reason.empty()) {
        // What is there may be worth more than the values of this run.
        Error("Error: the user defaults file " + _path + " cannot be read - " + reason
            + "; it is not written over in this run.");
        _locked = true;
        return;
    }
    const bool whole = bytes.size() <= k_longest_file;
    std::size_t line = 0;
    std::size_t dropped = 0;
    std::size_t first_dropped = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        // Every line the file is written with ends: one that does not was cut.
        const bool ended = end != std::string::npos;
        if (end == std::string::npos)
            end = bytes.size();
        const std::string_view text(bytes.data() + at, end - at);
        at = end + 1;
        ++line;
        const std::size_t equals = text.find('=');
        if (ended && line <= k_max_lines && equals != std::string_view::npos
            && IsLine(text.substr(0, equals), text.substr(equals + 1))) {
            _values[std::string(text.substr(0, equals))] = std::string(text.substr(equals + 1));
            continue;
        }
        if (dropped++ == 0)
            first_dropped = line;
    }
    if (dropped == 0 && whole)
        return;
    std::string damage = "Error: the user defaults file " + _path + " is not as the game writes it (";
    if (!whole)
        damage += "larger than any the game writes; ";
    damage += std::to_string(dropped) + (dropped == 1 ? " line" : " lines") + " dropped, the first line "
        + std::to_string(first_dropped) + ")";
    // Kept aside as it was; a file too large to have been read in full goes there whole by its name.
    const std::string kept = KeepDamagedFile(_path, bytes.data(), bytes.size(), !whole, &reason);
    if (kept.empty()) {
        Error(damage + "; it cannot be kept aside (" + reason + ") and is not written over in this run.");
        _locked = true;
        return;
    }
    Error(damage + "; it is kept as " + kept + ".");
    Write();
}

const std::string* CUserDefaults::Find(const std::string& key) const
{
    for (const auto* values : { &_values, &_run_only }) {
        const auto value = values->find(key);
        if (value != values->end())
            return &value->second;
    }
    return nullptr;
}

std::string CUserDefaults::GetString(const std::string& key, const std::string& def) const
{
    const std::string* value = Find(key);
    return value ? *value : def;
}

bool CUserDefaults::GetBool(const std::string& key, bool def) const
{
    const std::string* value = Find(key);
    return value ? *value == "1" : def;
}

long CUserDefaults::GetInt(const std::string& key, long def) const
{
    const std::string* value = Find(key);
    return value ? std::strtol(value->c_str(), nullptr, 10) : def;
}

void CUserDefaults::Set(const std::string& key, const std::string& value)
{
    // Only what the next run reads back.
    if (!IsLine(key, value))
        return;
    if (_values.count(key) != 0 || _values.size() < k_max_lines) {
        _run_only.erase(key);
        _values[key] = value;
        Write();
        return;
    }
    // A line past the most would be dropped by the next run, and with it the
    // line that sorts last: what the file holds stays, and this lives for the run.
    if (_run_only.empty() && _notes)
        _notes("The user defaults file " + _path + " holds the most lines it keeps ("
            + std::to_string(k_max_lines) + "); " + key
            + " and any other new key are kept for this run only.");
    _run_only[key] = value;
}

void CUserDefaults::Remove(const std::string& key)
{
    _run_only.erase(key);
    if (_values.erase(key) != 0)
        Write();
}

std::vector<std::string> CUserDefaults::Keys() const
{
    std::vector<std::string> keys;
    for (const auto* values : { &_values, &_run_only }) {
        for (const auto& entry : *values)
            keys.push_back(entry.first);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void CUserDefaults::Write()
{
    if (_path.empty() || _locked)
        return;
    std::string text;
    for (const auto& [key, value] : _values)
        text += key + '=' + value + '\n';
    // A failed write keeps the old file whole; the values live on for the run.
    std::string reason;
    int error = 0;
    if (WriteSaveFile(_path, text.data(), text.size(), false, &reason, &error)) {
        _write_failure.clear();
        return;
    }
    // Said once, not at every change. A disk with no room is the player's to
    // mend, said once for every save: here it is a note.
    if (reason == _write_failure)
        return;
    _write_failure = reason;
    const std::string failure = "the user defaults could not be written to " + _path + " - " + reason + ".";
    if (!IsNoRoomError(error))
        Error("Error: " + failure);
    else if (_notes)
        _notes("Warning: " + failure);
}

void CUserDefaults::Error(const std::string& text) const
{
    if (_log)
        _log(text);
}

} // namespace quarn::desktop
