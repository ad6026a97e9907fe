#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quarn::desktop {

// The tablet's user defaults on the desktop: a few values the shell's services
// keep across runs, in one file of the save folder ("key=value" lines; keys are
// printable ASCII without '=', values hold no control character).
// Each change is written at once, through a synced temporary file, so the file is
// always the old one or the new one whole. It holds no secret: the social
// network's token is never stored.
//
// The file is outside input: a line longer than any the services write, a line
// of another form and the lines past the most the services keep are dropped with
// a logged error; the file is then kept aside as it was and what did read
// replaces it. A file that cannot be read is logged and not written over, a
// failed write is logged once (noted, where the disk has no room); the values
// live on for the run.
//
// The file never holds more lines than are read back: once it holds the most,
// a value of a new key lives for the run only (noted once), so what the file
// held is never pushed out by a value the shell sets.
class CUserDefaults {
public:
    using Log = std::function<void(const std::string& text)>;

    // An empty path keeps the values in memory only. log takes the errors,
    // notes what is not an error (a value kept for the run only).
    explicit CUserDefaults(std::string path, Log log = nullptr, Log notes = nullptr);

    bool Has(const std::string& key) const { return Find(key) != nullptr; }
    std::string GetString(const std::string& key, const std::string& def = {}) const;
    bool GetBool(const std::string& key, bool def = false) const;
    long GetInt(const std::string& key, long def = 0) const;
    void Set(const std::string& key, const std::string& value);
    void SetBool(const std::string& key, bool value) { Set(key, value ? "1" : "0"); }
    void SetInt(const std::string& key, long value) { Set(key, std::to_string(value)); }
    void Remove(const std::string& key);
    std::vector<std::string> Keys() const;

    // The longest line read, line end excluded, and the most lines.
    static constexpr std::size_t k_longest_line = 1024;
    static constexpr std::size_t k_max_lines = 256;

private:
    // The value of the key, from the file or for the run only; null when none.
    const std::string* Find(const std::string& key) const;
    void Read();
    // Keeps the file that did not read in full aside and writes what did over it.
    void KeepDamaged(const std::string& bytes, bool whole);
    void Write();
    void Error(const std::string& text) const;

    std::string _path;
    Log _log;
    Log _notes;
    // What the file holds: at most k_max_lines keys.
    std::map<std::string, std::string> _values;
    // The values of new keys past the most the file holds.
    std::map<std::string, std::string> _run_only;
    // Nothing is written over a damaged file that could not be kept aside.
    bool _locked = false;
    // The reason of the last failed write, said once; empty after a good one.
    std::string _write_failure;
};

} // namespace quarn::desktop
