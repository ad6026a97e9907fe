#pragma once

#include "quarn/kernel/write_data.h"

namespace quarn::kernel_impl {

// A write stream over caller memory, never freed here. Writes stop at the
// capacity; the size grows to cover every byte written, so a write that goes past
// the size is kept and the next write follows it.
class CWriteMemory : public IWriteData, public core::referrable {
public:
    CWriteMemory(void* data, std::uint32_t size, std::uint32_t capacity);

    bool IsAvailable() const { return _data != nullptr; }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    std::uint32_t GetSize() override { return _size; }
    std::uint32_t GetPos() override { return _pos; }
    bool Seek(std::int32_t offset, sys::seek_at origin) override;
    std::uint32_t Write(const void* source, std::uint32_t count) override;
    bool Flush() override { return true; }

private:
    std::uint8_t* _data;
    std::uint32_t _size;
    std::uint32_t _capacity;
    std::uint32_t _pos = 0;
};

} // namespace quarn::kernel_impl
