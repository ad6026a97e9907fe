#include "memory_read_data.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace quarn::test {

MemoryReadData::MemoryReadData(std::string bytes)
    : _own(std::move(bytes))
    , _data(reinterpret_cast<const std::uint8_t*>(_own.data()))
    , _size(static_cast<std::uint32_t>(_own.size()))
{
}

MemoryReadData::MemoryReadData(const std::vector<std::uint8_t>& bytes)
    : MemoryReadData(std::string(bytes.begin(), bytes.end()))
{
}

MemoryReadData::MemoryReadData(const void* data, std::uint32_t size, void (*deleter)(const void*))
    : _data(static_cast<const std::uint8_t*>(data))
    , _size(data ? size : 0)
    , _deleter(deleter)
{
}

MemoryReadData::MemoryReadData(const buffer_handle& buffer)
    : _buffer(buffer)
    , _data(buffer ? buffer->data() : nullptr)
    , _size(buffer ? buffer->size() : 0)
{
}

MemoryReadData::~MemoryReadData()
{
    if (_deleter)
        _deleter(_data);
}

bool MemoryReadData::Seek(std::int32_t offset, sys::seek_at origin)
{
    return SeekWithin(_pos, _size, offset, origin);
}

std::uint32_t MemoryReadData::Read(void* destination, std::uint32_t count)
{
    if (!destination || _pos >= _size)
        return 0;
    const std::uint32_t n = std::min(count, _size - _pos);
    std::memcpy(destination, _data + _pos, n);
    _pos += n;
    return n;
}

bool MemoryReadData::SeekWithin(
    std::uint32_t& pos, std::uint32_t size, std::int32_t offset, sys::seek_at origin)
{
    const std::int64_t base = origin == sys::seek_cur ? pos : origin == sys::seek_end ? size : 0;
    const std::int64_t target = base + offset;
    pos = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(target, 0, std::numeric_limits<std::uint32_t>::max()));
    return target >= 0;
}

} // namespace quarn::test
