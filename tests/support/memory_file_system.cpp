#include "memory_file_system.h"

#include "memory_read_data.h"
#include "quarn/core/strings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace quarn::test {

namespace {

std::string normalised(const char* name)
{
    std::string key = name ? name : "";
    core::unify_path(key);
    return key;
}

// Writes into a counted buffer (growing it) or into caller memory (up to its capacity).
class MemoryWriteData : public IWriteData, public core::referrable {
public:
    explicit MemoryWriteData(const buffer_handle& buffer)
        : _buffer(buffer)
    {
    }
    MemoryWriteData(void* data, std::uint32_t size, std::uint32_t capacity)
        : _raw(static_cast<std::uint8_t*>(data))
        , _size(data ? size : 0)
        , _capacity(data ? capacity : 0)
    {
    }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    std::uint32_t GetSize() override { return _buffer ? _buffer->size() : _size; }
    std::uint32_t GetPos() override { return _pos; }
    bool Seek(std::int32_t offset, sys::seek_at origin) override
    {
        return MemoryReadData::SeekWithin(_pos, GetSize(), offset, origin);
    }
    std::uint32_t Write(const void* source, std::uint32_t count) override
    {
        if (!source)
            return 0;
        if (_buffer) {
            const std::uint64_t end = std::uint64_t { _pos } + count;
            if (end > std::numeric_limits<std::uint32_t>::max())
                return 0;
            if (end > _buffer->size())
                _buffer->resize(static_cast<std::uint32_t>(end), true);
            std::memcpy(_buffer->data() + _pos, source, count);
            _pos += count;
            return count;
        }
        if (_pos >= _capacity)
            return 0;
        const std::uint32_t n = std::min(count, _capacity - _pos);
        std::memcpy(_raw + _pos, source, n);
        _pos += n;
        _size = std::max(_size, _pos);
        return n;
    }
    bool Flush() override { return true; }

private:
    buffer_handle _buffer;
    std::uint8_t* _raw = nullptr;
    std::uint32_t _size = 0;
    std::uint32_t _capacity = 0;
    std::uint32_t _pos = 0;
};

// A disk file opened for writing.
class FileWriteData : public IWriteData, public core::referrable {
public:
    explicit FileWriteData(std::FILE* file)
        : _file(file)
    {
    }
    ~FileWriteData() override { std::fclose(_file); }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    std::uint32_t GetSize() override
    {
        const long pos = std::ftell(_file);
        std::fseek(_file, 0, SEEK_END);
        const long size = std::ftell(_file);
        std::fseek(_file, pos, SEEK_SET);
        return static_cast<std::uint32_t>(size);
    }
    std::uint32_t GetPos() override { return static_cast<std::uint32_t>(std::ftell(_file)); }
    bool Seek(std::int32_t offset, sys::seek_at origin) override
    {
        return std::fseek(_file, offset, origin) == 0;
    }
    std::uint32_t Write(const void* source, std::uint32_t count) override
    {
        return source ? static_cast<std::uint32_t>(std::fwrite(source, 1, count, _file)) : 0;
    }
    bool Flush() override { return std::fflush(_file) == 0; }

private:
    std::FILE* _file;
};

} // namespace

void MemoryFileSystem::AddFile(const std::string& name, const std::string& bytes)
{
    _files[normalised(name.c_str())] = bytes;
}

int MemoryFileSystem::ReadCount(const std::string& name) const
{
    const auto found = _reads.find(name);
    return found == _reads.end() ? 0 : found->second;
}

const std::string* MemoryFileSystem::Find(const char* name) const
{
    const auto found = _files.find(normalised(name));
    return found == _files.end() ? nullptr : &found->second;
}

bool MemoryFileSystem::IsExistFile(const char* name)
{
    std::error_code ignored;
    return name && *name && (Find(name) || std::filesystem::is_regular_file(name, ignored));
}

bool MemoryFileSystem::IsPackedFile(const char* name)
{
    return name && Find(name);
}

bool MemoryFileSystem::ResetFile(const char* name)
{
    if (!name || !*name || Find(name))
        return false;
    std::FILE* file = std::fopen(name, "wb");
    return file && std::fclose(file) == 0;
}

read_data_handle MemoryFileSystem::ReadFile(const char* name)
{
    if (!name || !*name)
        return {};
    if (const std::string* bytes = Find(name)) {
        ++_reads[name];
        return read_data_handle(new MemoryReadData(*bytes));
    }
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return {};
    ++_reads[name];
    return read_data_handle(new MemoryReadData(std::string(std::istreambuf_iterator<char>(in), {})));
}

read_data_handle MemoryFileSystem::ReadData(
    const void* data, std::uint32_t size, void (*deleter)(const void*))
{
    return read_data_handle(new MemoryReadData(data, size, deleter));
}

read_data_handle MemoryFileSystem::ReadData(const buffer_handle& data)
{
    return read_data_handle(new MemoryReadData(data));
}

write_data_handle MemoryFileSystem::WriteFile(const char* name, bool append)
{
    if (!name || !*name || Find(name))
        return {};
    std::FILE* file = std::fopen(name, append ? "ab" : "wb");
    return file ? write_data_handle(new FileWriteData(file)) : write_data_handle();
}

write_data_handle MemoryFileSystem::WriteData(void* data, std::uint32_t size, std::uint32_t capacity)
{
    return write_data_handle(new MemoryWriteData(data, size, capacity));
}

write_data_handle MemoryFileSystem::WriteData(const buffer_handle& data)
{
    return data ? write_data_handle(new MemoryWriteData(data)) : write_data_handle();
}

} // namespace quarn::test
