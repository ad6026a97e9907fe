#pragma once

#include "quarn/core/referrable.h"
#include "quarn/sys/sys_types.h"

#include <cstdint>

namespace quarn {

// A counted read stream handed out by the file system. Sizes and positions are
// byte counts; failures show only in the results.
class IReadData : public core::IReferrable {
public:
    virtual ~IReadData() = default;
    // The whole content as one block; null when it cannot be had.
    virtual const std::uint8_t* GetData() = 0;
    virtual std::uint32_t GetSize() = 0;
    virtual std::uint32_t GetPos() = 0;
    // keep true: hold the whole content in memory (true when a copy is held);
    // keep false: drop any copy. Memory streams answer true and do nothing.
    virtual bool Memorize(bool keep) = 0;
    // Origin 0 start, 1 current position, 2 end. A target past the end is kept and
    // reads deliver nothing there. A negative target answers false: memory streams
    // then stand at 0, file streams stay where they were.
    virtual bool Seek(std::int32_t offset, sys::seek_at origin) = 0;
    // Bytes delivered, at most count.
    virtual std::uint32_t Read(void* destination, std::uint32_t count) = 0;
};

} // namespace quarn
