#pragma once

#include "quarn/core/buffer.h"
#include "quarn/core/referrable.h"
#include "quarn/kernel/file_system.h"
#include "quarn/kernel/read_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::test {

// A read stream over bytes in memory: its own copy of some bytes, caller memory
// (handed to the deleter when the stream goes) or a counted buffer. A seek
// before the start stops at 0 and answers false; one past the end reads nothing.
class MemoryReadData : public IReadData, public core::referrable {
public:
    explicit MemoryReadData(std::string bytes);
    explicit MemoryReadData(const std::vector<std::uint8_t>& bytes);
    MemoryReadData(const void* data, std::uint32_t size, void (*deleter)(const void*));
    explicit MemoryReadData(const buffer_handle& buffer);
    ~MemoryReadData() override;
    MemoryReadData(const MemoryReadData&) = delete;
    MemoryReadData& operator=(const MemoryReadData&) = delete;

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    const std::uint8_t* GetData() override { return _data; }
    std::uint32_t GetSize() override { return _size; }
    std::uint32_t GetPos() override { return _pos; }
    bool Memorize(bool) override { return true; }
    bool Seek(std::int32_t offset, sys::seek_at origin) override;
    std::uint32_t Read(void* destination, std::uint32_t count) override;

    // Moves pos as a seek over size bytes asks, clamped to 0..2^32-1; false when
    // the seek aimed before the start. Shared with the memory write stream.
    static bool SeekWithin(std::uint32_t& pos, std::uint32_t size, std::int32_t offset, sys::seek_at origin);

private:
    std::string _own;
    buffer_handle _buffer;
    const std::uint8_t* _data = nullptr;
    std::uint32_t _size = 0;
    std::uint32_t _pos = 0;
    void (*_deleter)(const void*) = nullptr;
};

} // namespace quarn::test
