#pragma once

#include "quarn/kernel/file_system.h"
#include "quarn/kernel/read_data.h"

namespace quarn::kernel_impl {

// A read stream over a shared buffer, holding a reference on it for its whole life.
class CReadBuffer : public IReadData, public core::referrable {
public:
    explicit CReadBuffer(const buffer_handle& buffer)
        : _buffer(buffer)
    {
    }

    bool IsAvailable() const { return static_cast<bool>(_buffer); }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    const std::uint8_t* GetData() override { return _buffer ? _buffer->data() : nullptr; }
    std::uint32_t GetSize() override { return _buffer ? _buffer->size() : 0; }
    std::uint32_t GetPos() override { return _pos; }
    bool Memorize(bool) override { return true; }
    bool Seek(std::int32_t offset, sys::seek_at origin) override;
    std::uint32_t Read(void* destination, std::uint32_t count) override;

private:
    buffer_handle _buffer;
    std::uint32_t _pos = 0;
};

} // namespace quarn::kernel_impl
