#pragma once

#include "quarn/kernel/file_system.h"
#include "quarn/kernel/write_data.h"

namespace quarn::kernel_impl {

// A write stream that grows a shared buffer, holding a reference on it for its whole life.
class CWriteBuffer : public IWriteData, public core::referrable {
public:
    explicit CWriteBuffer(const buffer_handle& buffer)
        : _buffer(buffer)
    {
    }

    bool IsAvailable() const { return static_cast<bool>(_buffer); }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    std::uint32_t GetSize() override { return _buffer ? _buffer->size() : 0; }
    std::uint32_t GetPos() override { return _pos; }
    bool Seek(std::int32_t offset, sys::seek_at origin) override;
    std::uint32_t Write(const void* source, std::uint32_t count) override;
    bool Flush() override { return true; }

private:
    buffer_handle _buffer;
    std::uint32_t _pos = 0;
};

} // namespace quarn::kernel_impl
