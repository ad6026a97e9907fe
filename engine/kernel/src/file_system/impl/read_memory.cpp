#include "read_memory.h"

#include "block_seek.h"

#include <algorithm>
#include <cstring>

namespace quarn::kernel_impl {

CReadMemory::CReadMemory(const void* data, std::uint32_t size, Deleter deleter)
    : _data(static_cast<const std::uint8_t*>(data))
    , _size(size)
    , _deleter(deleter)
{
}

CReadMemory::~CReadMemory()
{
    if (_deleter)
        _deleter(_data);
}

bool CReadMemory::Seek(std::int32_t offset, sys::seek_at origin)
{
    if (!_data)
        return false;
    return SeekInBlock(
        _pos, _size, offset, origin, "CReadMemory::Seek(): invalid value sys::seek_at encountered.");
}

std::uint32_t CReadMemory::Read(void* destination, std::uint32_t count)
{
    if (!_data || !destination || _pos >= _size)
        return 0;
    const std::uint32_t delivered = std::min(count, _size - _pos);
    std::memcpy(destination, _data + _pos, delivered);
    _pos += delivered;
    return delivered;
}

} // namespace quarn::kernel_impl
