#pragma once

#include "quarn/core/dynamic_interface.h"
#include "quarn/core/referrable.h"

#include <cstdint>

namespace quarn {

// Where a buffer should live; accepted and not used (buffers live in client memory).
enum PoolType : int { pool_default = 0, pool_managed = 1, pool_system = 2 };

// A counted block of vertices of one size, read by the driver at draw time.
class IVertexBuffer : public core::IReferrable {
public:
    virtual ~IVertexBuffer() = default;

    // Vertex first of the block; null when the block is gone or first is past the end.
    virtual void* Lock(std::uint32_t first, std::uint32_t count, std::uint32_t flags) = 0;
    virtual void Unlock() = 0;
    virtual std::uint32_t GetVertexCount() const = 0;
    // Bytes per vertex.
    virtual std::uint32_t GetVertexSize() const = 0;
    // Always 0.
    virtual std::uint32_t GetVertexFormat() const = 0;
    // Always 0.
    virtual std::uint32_t GetLastError() const = 0;
    virtual void* GetBuffer() = 0;
};

// A counted block of 16-bit indices.
class IIndexBuffer : public core::IReferrable {
public:
    virtual ~IIndexBuffer() = default;

    // Index first of the block; null when the block is gone or first is past the end.
    virtual std::uint16_t* Lock(std::uint32_t first, std::uint32_t count, std::uint32_t flags) = 0;
    virtual void Unlock() = 0;
    virtual std::uint32_t GetIndexCount() const = 0;
    // Always 0.
    virtual std::uint32_t GetLastError() const = 0;
    virtual std::uint16_t* GetBuffer() = 0;
};

using vertex_buffer_handle = core::dynamic_interface<IVertexBuffer>;
using index_buffer_handle = core::dynamic_interface<IIndexBuffer>;

} // namespace quarn
