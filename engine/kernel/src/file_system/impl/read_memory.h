#pragma once

#include "quarn/kernel/read_data.h"

namespace quarn::kernel_impl {

// A read stream over a block it does not own; the deleter, when given, receives
// the block when the stream goes (even a null block).
class CReadMemory : public IReadData, public core::referrable {
public:
    using Deleter = void (*)(const void*);

    CReadMemory(const void* data, std::uint32_t size, Deleter deleter);
    ~CReadMemory() override;

    bool IsAvailable() const { return _data != nullptr; }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    const std::uint8_t* GetData() override { return _data; }
    std::uint32_t GetSize() override { return _size; }
    std::uint32_t GetPos() override { return _pos; }
    bool Memorize(bool) override { return true; }
    bool Seek(std::int32_t offset, sys::seek_at origin) override;
    std::uint32_t Read(void* destination, std::uint32_t count) override;

private:
    const std::uint8_t* _data;
    std::uint32_t _size;
    std::uint32_t _pos = 0;
    Deleter _deleter;
};

} // namespace quarn::kernel_impl
