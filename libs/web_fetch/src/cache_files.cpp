/*
 * Saves and loads files whole, reporting file-system failures through a false result.
 */
#include "cache_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace net {

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // The flush is part of the test because buffered bytes may meet a full disk only there;
        // the enclosing block then closes the stream before the rename.
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::size_t max_bytes, std::string& out)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > max_bytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The size was tested first, so an oversized file costs no memory; a short read leaves out
    // untouched.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return false;
    out = std::move(bytes);
    return true;
}

bool MakeFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Asked separately because create_directories returns false for a folder already present.
    return std::filesystem::is_directory(path, error);
}

} // namespace net
