#include "write_memory.h"

#include "block_seek.h"

#include <algorithm>
#include <cstring>

namespace quarn::kernel_impl {

CWriteMemory::CWriteMemory(void* data, std::uint32_t size, std::uint32_t capacity)
    : _data(static_cast<std::uint8_t*>(data))
    , _size(size)
    , _capacity(capacity)
{
}

bool CWriteMemory::Seek(std::int32_t offset, sys::seek_at origin)
{
    if (!_data)
        return false;
    return SeekInBlock(
        _pos, _size, offset, origin, "CWriteMemory::Seek(): invalid value sys::seek_at encountered.");
}

std::uint32_t CWriteMemory::Write(const void* source, std::uint32_t count)
{
    if (!_data || !source)
        return 0;
    _pos = std::min(_pos, _size);
    if (_pos >= _capacity)
        return 0;
    const std::uint32_t written = std::min(count, _capacity - _pos);
    std::memcpy(_data + _pos, source, written);
    _pos += written;
    _size = std::max(_size, _pos);
    return written;
}

} // namespace quarn::kernel_impl
