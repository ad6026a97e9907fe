/*
 * Stores named blocks of bytes as one file each in a folder below the save folder. Exists, Read
 * and Write go through PathOf, which encodes the name, so they agree on the file; an empty path
 * from it means there is nothing to read or write. The class holds no section in memory: each call
 * goes to the disk.
 */
#include "preference_sections.h"

#include "velmora/model/user/save_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace quarn::desktop {

namespace {

// More than a section of the game's ever holds; a bigger file is not ours.
constexpr long k_max_section_bytes = 16L * 1024 * 1024;

std::string FileName(const std::string& name)
{
    static const char k_hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        // Made unsigned first: a plain char may be negative, and its shift would then index
        // outside k_hex. '/' is 0x2F and becomes "%2F"; '%' itself becomes "%25", so two different
        // names cannot share a file.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '_') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(k_hex[byte >> 4]);
            out.push_back(k_hex[byte & 15]);
        }
    }
    return out;
}

} // namespace

CPreferenceSections::CPreferenceSections(std::string folder, Log log)
    : _folder(std::move(folder))
    , _log(std::move(log))
{
}

std::string CPreferenceSections::PathOf(const std::string& name) const
{
    // Without a folder the path would be relative and land in the working directory.
    if (name.empty() || _folder.empty())
        return {};
    return _folder + "preferences/" + FileName(name) + ".section";
}

bool CPreferenceSections::Exists(const std::string& name) const
{
    const std::string path = PathOf(name);
    struct stat status { };
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool CPreferenceSections::Read(const std::string& name, std::string& bytes) const
{
    const std::string path = PathOf(name);
    if (path.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file) {
        // A missing file is the normal state of a section not yet written, so it is not logged.
        if (errno != ENOENT && _log)
            _log("Error: preferences section " + path + " cannot be read: " + std::strerror(errno));
        return false;
    }
    std::string read;
    char chunk[4096];
    bool too_big = false;
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        read.append(chunk, got);
        // Checked after each chunk, so an oversized file is given up at most 4096 bytes past the
        // limit; a section of exactly 16777216 bytes still passes.
        if (static_cast<long>(read.size()) > k_max_section_bytes) {
            too_big = true;
            break;
        }
    }
    // fread returns 0 both at the end and on an error; only the stream can tell them apart, and
    // only until it is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (too_big || failed) {
        if (_log)
            _log("Error: preferences section " + path
                + (too_big ? " is larger than any section the game writes." : " cannot be read."));
        return false;
    }
    // The caller's bytes change only here, so a failed read leaves them as they were.
    bytes = std::move(read);
    return true;
}

bool CPreferenceSections::Write(const std::string& name, const std::string& bytes)
{
    const std::string path = PathOf(name);
    if (path.empty())
        return false;
    std::error_code error;
    // The error is not examined here: the result of the write below decides.
    std::filesystem::create_directories(_folder + "preferences", error);
    std::string reason;
    if (WriteSaveFile(path, bytes.data(), bytes.size(), false, &reason))
        return true;
    if (_log)
        _log("Error: preferences section " + path + " was not saved - " + reason + ".");
    return false;
}

} // namespace quarn::desktop
