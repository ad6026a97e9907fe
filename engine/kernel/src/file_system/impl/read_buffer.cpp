#include "read_buffer.h"

#include "block_seek.h"

#include <algorithm>
#include <cstring>

namespace quarn::kernel_impl {

bool CReadBuffer::Seek(std::int32_t offset, sys::seek_at origin)
{
    if (!_buffer)
        return false;
    return SeekInBlock(_pos, _buffer->size(), offset, origin,
        "CReadBuffer::Seek(): invalid value sys::seek_at encountered.");
}

std::uint32_t CReadBuffer::Read(void* destination, std::uint32_t count)
{
    if (!_buffer || !destination || _pos >= _buffer->size())
        return 0;
    const std::uint32_t delivered = std::min(count, _buffer->size() - _pos);
    std::memcpy(destination, _buffer->data() + _pos, delivered);
    _pos += delivered;
    return delivered;
}

} // namespace quarn::kernel_impl
