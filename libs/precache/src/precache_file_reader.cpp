#include "quarn/precache/precache_file_reader.h"

#include <cstring>

namespace quarn::precache {

namespace {

std::uint32_t U16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
}

std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

// True when [begin, begin + length) holds a zero byte.
bool Terminated(const std::uint8_t* begin, std::uint32_t length)
{
    return length > 0 && std::memchr(begin, 0, length) != nullptr;
}

} // namespace

bool CPrecacheFileReader::Open(const std::uint8_t* data, std::uint32_t size)
{
    _data = data;
    _size = size;
    _at = header_size;
    _version = 0;
    _count = 0;
    _index = 0;
    _error = "";
    _failed = false;
    if (!data || size < header_size) {
        Fail("shorter than its 16-byte header");
        return false;
    }
    if (std::memcmp(data, magic, sizeof magic) != 0) {
        Fail("bad magic");
        return false;
    }
    if (std::memcmp(data + sizeof magic, tag, sizeof tag) != 0) {
        Fail("bad tag");
        return false;
    }
    _version = U32(data + 8);
    _count = U32(data + 12);
    // Every record takes at least its head; a count beyond that is no file of ours.
    if (_count > (size - header_size) / record_head_size) {
        Fail("record count larger than the file can hold");
        return false;
    }
    return true;
}

CPrecacheFileReader::Step CPrecacheFileReader::Next(Record& record)
{
    if (_failed)
        return Step::corrupt;
    if (_index >= _count)
        return Step::end;
    if (_size - _at < record_head_size)
        return Fail("record head runs past the end");
    const std::uint8_t* head = _data + _at;
    const std::uint32_t name_offset = U16(head + 4);
    const std::uint32_t name_length = U16(head + 6);
    const std::uint32_t map_length = U32(head + 8);
    const std::uint32_t body_at = _at + record_head_size;
    const std::uint64_t body = std::uint64_t(name_offset) + name_length + map_length;
    if (body > _size - body_at)
        return Fail("record runs past the end");
    const std::uint8_t* names = _data + body_at;
    if (!Terminated(names, name_offset) || !Terminated(names + name_offset, name_length))
        return Fail("record names are not zero-terminated");

    record.width = U16(head);
    record.height = U16(head + 2);
    record.alias = reinterpret_cast<const char*>(names);
    record.file = reinterpret_cast<const char*>(names + name_offset);
    record.map_length = map_length;
    record.map = map_length > 0 ? names + name_offset + name_length : nullptr;
    record.resident = head[12] != 0;
    record.mipmap = head[13] != 0;
    record.gray = head[14] != 0;
    record.no_hd = head[15] != 0;
    _at = static_cast<std::uint32_t>(body_at + body);
    ++_index;
    return Step::record;
}

CPrecacheFileReader::Step CPrecacheFileReader::Fail(const char* reason)
{
    _error = reason;
    _failed = true;
    return Step::corrupt;
}

} // namespace quarn::precache
