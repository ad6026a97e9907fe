#pragma once

#include <map>
#include <string>
#include <vector>

namespace quarn::desktop {

// The tablet's user defaults on the desktop: a few values the shell's services
// keep across runs, in one file of the save folder ("key=value" lines; keys and
// values hold no line break). Each change is written at once, through a synced
// temporary file, so the file is always the old one or the new one whole. It
// holds no secret: the social network's token is never stored.
class CUserDefaults {
public:
    // An empty path keeps the values in memory only.
    explicit CUserDefaults(std::string path);

    bool Has(const std::string& key) const { return _values.count(key) != 0; }
    std::string GetString(const std::string& key, const std::string& def = {}) const;
    bool GetBool(const std::string& key, bool def = false) const;
    long GetInt(const std::string& key, long def = 0) const;
    void Set(const std::string& key, const std::string& value);
    void SetBool(const std::string& key, bool value) { Set(key, value ? "1" : "0"); }
    void SetInt(const std::string& key, long value) { Set(key, std::to_string(value)); }
    void Remove(const std::string& key);
    std::vector<std::string> Keys() const;

private:
    void Write() const;

    std::string _path;
    std::map<std::string, std::string> _values;
};

} // namespace quarn::desktop
