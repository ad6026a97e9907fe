#include "user_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quarn::os_impl {

namespace fs = std::filesystem;

namespace {

const char* NonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The absolute form of a path, a relative one taken from start, else from the
// working directory of now (the services change it later). Empty on failure.
std::string Absolute(const std::string& path, const std::string& start = std::string())
{
    if (!start.empty())
        return (fs::path(start) / path).lexically_normal().string();
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? std::string() : absolute.lexically_normal().string();
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string FindContentFolder()
{
    std::string folder;
    if (const char* content = NonEmptyEnv("QUARN_CONTENT_DIR")) {
        folder = Absolute(content);
    } else {
        std::error_code error;
        const fs::path executable = fs::read_symlink("/proc/self/exe", error);
        if (error || !executable.has_parent_path())
            return {};
        folder = executable.parent_path().string();
    }
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

std::string FindWorkFolder(const std::string& start)
{
    std::string folder;
    if (const char* work = NonEmptyEnv("QUARN_WORK_DIR")) {
        folder = Absolute(work, start);
    } else if (const char* data = NonEmptyEnv("XDG_DATA_HOME"); data && data[0] == '/') {
        // A relative XDG_DATA_HOME is invalid and ignored.
        folder = Absolute(data);
    } else if (const char* home = NonEmptyEnv("HOME")) {
        folder = Absolute(std::string(home) + "/.local/share", start);
    }
    folder = WithoutTrailingSlash(folder);
    if (folder.empty())
        return {};
    std::error_code error;
    fs::create_directories(folder, error);
    return folder;
}

} // namespace quarn::os_impl
