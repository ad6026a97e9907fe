#include "write_buffer.h"

#include "block_seek.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quarn::kernel_impl {

bool CWriteBuffer::Seek(std::int32_t offset, sys::seek_at origin)
{
    if (!_buffer)
        return false;
    return SeekInBlock(_pos, _buffer->size(), offset, origin,
        "CWriteBuffer::Seek(): invalid value sys::seek_at encountered.");
}

std::uint32_t CWriteBuffer::Write(const void* source, std::uint32_t count)
{
    if (!_buffer || !source || count == 0)
        return 0;
    _pos = std::min(_pos, _buffer->size());
    constexpr std::uint64_t k_max = std::numeric_limits<std::uint32_t>::max();
    const std::uint64_t end = std::uint64_t(_pos) + count;
    if (end > k_max)
        return 0;
    if (end > _buffer->capacity()) {
        // Growing by half the position keeps many small writes cheap.
        const std::uint64_t grown = std::min<std::uint64_t>(std::uint64_t(_pos) * 3 / 2, k_max);
        _buffer->reserve(static_cast<std::uint32_t>(std::max(end, grown)));
    }
    if (end > _buffer->size())
        _buffer->resize(static_cast<std::uint32_t>(end), true);
    std::memcpy(_buffer->data() + _pos, source, count);
    _pos = static_cast<std::uint32_t>(end);
    return count;
}

} // namespace quarn::kernel_impl
