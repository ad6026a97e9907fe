#include "fake_os_io.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quarn::test {

namespace {

std::FILE* stream(sys::file_handle file)
{
    return static_cast<std::FILE*>(file);
}

bool empty(const char* text)
{
    return !text || !*text;
}

ssize_t write_no_room(void*, const char*, size_t)
{
    errno = ENOSPC;
    return -1;
}

int close_no_room(void*)
{
    return 0;
}

} // namespace

bool FakeOsIo::ExistFile(const char* path)
{
    std::error_code ignored;
    return ExistFolder(path) && !std::filesystem::is_directory(path, ignored);
}

sys::file_handle FakeOsIo::OpenFile(const char* path, const char* mode)
{
    ++opens;
    if (empty(path) || empty(mode))
        return nullptr;
    std::string c_mode;
    for (const char* m = mode; *m; ++m)
        if (*m == 'r' || *m == 'w' || *m == 'a' || *m == 'b' || *m == '+')
            c_mode += *m;
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        return nullptr;
    if (!no_room || c_mode.find_first_of("wa+") == std::string::npos)
        return std::fopen(path, c_mode.c_str());
    std::FILE* made = std::fopen(path, c_mode.c_str());
    if (!made)
        return nullptr;
    std::fclose(made);
    return fopencookie(nullptr, c_mode.c_str(), { nullptr, &write_no_room, nullptr, &close_no_room });
}

bool FakeOsIo::CloseFile(sys::file_handle file)
{
    return !file || std::fclose(stream(file)) == 0;
}

std::size_t FakeOsIo::ReadFile(void* buffer, std::size_t size, std::size_t count, sys::file_handle file)
{
    return file && buffer ? std::fread(buffer, size, count, stream(file)) : 0;
}

std::size_t FakeOsIo::WriteFile(const void* data, std::size_t size, std::size_t count, sys::file_handle file)
{
    return file && data ? std::fwrite(data, size, count, stream(file)) : 0;
}

bool FakeOsIo::WriteFile(const char* text, sys::file_handle file)
{
    return file && !empty(text) && std::fputs(text, stream(file)) >= 0;
}

bool FakeOsIo::SeekFile(sys::file_handle file, std::int64_t offset, sys::seek_at origin)
{
    return file && std::fseek(stream(file), static_cast<long>(offset), origin) == 0;
}

std::int64_t FakeOsIo::TellFile(sys::file_handle file)
{
    return file ? std::ftell(stream(file)) : 0;
}

bool FakeOsIo::FlushFile(sys::file_handle file)
{
    return file && std::fflush(stream(file)) == 0;
}

bool FakeOsIo::RemoveFile(const char* path)
{
    return !empty(path) && std::remove(path) == 0;
}

bool FakeOsIo::ExistFolder(const char* path)
{
    std::error_code ignored;
    return !empty(path) && std::filesystem::exists(path, ignored);
}

bool FakeOsIo::CreateFolder(const char* base, const char* name, std::vector<char>* out)
{
    if (create_fails || !ExistFolder(base) || !name)
        return false;
    const std::string joined = std::string(base) + "/" + name;
    std::string path;
    for (char c : joined)
        if (c != '/' || path.empty() || path.back() != '/')
            path += c;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        return false;
    if (out)
        out->assign(path.c_str(), path.c_str() + path.size() + 1);
    return true;
}

bool FakeOsIo::IsSaveableFolder(const char* path)
{
    if (empty(path))
        return false;
    if (path == exec_folder)
        return exec_saveable;
    if (path == work_folder)
        return work_saveable;
    return true;
}

bool FakeOsIo::IsRemovableFolder(const char* path)
{
    return !empty(path) && path == exec_folder && exec_removable;
}

} // namespace quarn::test
