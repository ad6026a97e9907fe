#pragma once

#include "quarn/core/noncopyable.h"
#include "quarn/core/object_chain.h"
#include "quarn/core/referrable.h"
#include "quarn/kernel/vertex_buffer.h"

#include <cstdint>
#include <memory>

namespace quarn::kernel_impl {

// 16-bit indices in client memory, chained and counted like the vertex buffers.
class COglIndexBuffer final : public core::referrable,
                              public IIndexBuffer,
                              public core::object_chain<COglIndexBuffer>,
                              private core::noncopyable {
public:
    // count indices, uninitialised.
    explicit COglIndexBuffer(std::uint32_t count);

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }

    std::uint16_t* Lock(std::uint32_t first, std::uint32_t count, std::uint32_t flags) override;
    void Unlock() override { }
    std::uint32_t GetIndexCount() const override { return _count; }
    std::uint32_t GetLastError() const override { return 0; }
    std::uint16_t* GetBuffer() override { return _block.get(); }

    // Frees the block; the buffer stays, empty.
    void ReleaseOglResources();
    // Nothing to rebuild on this platform.
    void RecreateIndexBuffer() { }

private:
    std::unique_ptr<std::uint16_t[]> _block;
    std::uint32_t _count;
};

} // namespace quarn::kernel_impl
