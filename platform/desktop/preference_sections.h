#pragma once

#include <functional>
#include <string>

namespace quarn::desktop {

// The tablet's preferences sections on the desktop: each section is a file of its
// own under "preferences/" in the save folder, named after the section (every
// byte but letters, digits, '-' and '_' written as %XX, so no name reaches
// outside the folder). A write is durable before it answers: the bytes go to a
// temporary file that is synced and renamed over the old one.
class CPreferenceSections {
public:
    using Log = std::function<void(const std::string&)>;

    // folder: the save folder, ending with '/'; with none every section is
    // missing and nothing is written.
    CPreferenceSections(std::string folder, Log log);

    bool Exists(const std::string& name) const;
    // False when the section was never written (or cannot be read, which is logged).
    bool Read(const std::string& name, std::string& bytes) const;
    // False (logged) when the bytes could not be saved; the old section then stays.
    bool Write(const std::string& name, const std::string& bytes);

    // The file of a section; empty for the empty name.
    std::string PathOf(const std::string& name) const;

private:
    std::string _folder;
    Log _log;
};

} // namespace quarn::desktop
