#pragma once

#include "quarn/core/noncopyable.h"
#include "quarn/core/object_chain.h"
#include "quarn/core/referrable.h"
#include "quarn/kernel/vertex_buffer.h"

#include <cstdint>
#include <memory>

namespace quarn::kernel_impl {

// Vertices in client memory; the driver reads them at draw time. Every live
// buffer is in the chain so that the graphics system can free them all. The
// counting base comes first, so its `delete this` needs no pointer adjustment.
class COglVertexBuffer final : public core::referrable,
                               public IVertexBuffer,
                               public core::object_chain<COglVertexBuffer>,
                               private core::noncopyable {
public:
    // count x vertex_size bytes, uninitialised.
    COglVertexBuffer(std::uint32_t count, std::uint32_t vertex_size);

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }

    void* Lock(std::uint32_t first, std::uint32_t count, std::uint32_t flags) override;
    void Unlock() override { }
    std::uint32_t GetVertexCount() const override { return _count; }
    std::uint32_t GetVertexSize() const override { return _vertex_size; }
    std::uint32_t GetVertexFormat() const override { return 0; }
    std::uint32_t GetLastError() const override { return 0; }
    void* GetBuffer() override { return _block.get(); }

    // Frees the block; the buffer stays, empty.
    void ReleaseOglResources();
    // Nothing to rebuild on this platform.
    void RecreateVertexBuffer() { }

private:
    std::unique_ptr<std::uint8_t[]> _block;
    std::uint32_t _count;
    std::uint32_t _vertex_size;
};

} // namespace quarn::kernel_impl
