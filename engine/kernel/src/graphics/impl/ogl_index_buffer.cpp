#include "graphics/impl/ogl_index_buffer.h"

namespace quarn::kernel_impl {

COglIndexBuffer::COglIndexBuffer(std::uint32_t count)
    : _block(new std::uint16_t[count])
    , _count(count)
{
}

std::uint16_t* COglIndexBuffer::Lock(std::uint32_t first, std::uint32_t, std::uint32_t)
{
    if (!_block || first > _count)
        return nullptr;
    return _block.get() + first;
}

void COglIndexBuffer::ReleaseOglResources()
{
    _block.reset();
}

} // namespace quarn::kernel_impl
