#include "graphics/impl/ogl_vertex_buffer.h"

namespace quarn::kernel_impl {

COglVertexBuffer::COglVertexBuffer(std::uint32_t count, std::uint32_t vertex_size)
    : _block(new std::uint8_t[static_cast<std::size_t>(count) * vertex_size])
    , _count(count)
    , _vertex_size(vertex_size)
{
}

void* COglVertexBuffer::Lock(std::uint32_t first, std::uint32_t, std::uint32_t)
{
    if (!_block || first > _count)
        return nullptr;
    return _block.get() + static_cast<std::size_t>(first) * _vertex_size;
}

void COglVertexBuffer::ReleaseOglResources()
{
    _block.reset();
}

} // namespace quarn::kernel_impl
