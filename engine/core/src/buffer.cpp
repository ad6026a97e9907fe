#include "quarn/core/buffer.h"

#include <algorithm>
#include <cstring>

namespace quarn::core {

buffer::~buffer()
{
    delete[] _data;
}

std::uint8_t* buffer::reserve(std::uint32_t n)
{
    std::uint8_t* block = n ? new std::uint8_t[n] : nullptr;
    const std::uint32_t kept = std::min(_size, n);
    if (kept)
        std::memcpy(block, _data, kept);
    delete[] _data;
    _data = block;
    _size = kept;
    _capacity = n;
    return _data;
}

std::uint8_t* buffer::resize(std::uint32_t n, bool keep)
{
    if (n > _capacity) {
        if (!keep)
            free();
        reserve(n);
    }
    _size = n;
    return _data;
}

void buffer::free()
{
    delete[] _data;
    _data = nullptr;
    _size = 0;
    _capacity = 0;
}

} // namespace quarn::core
