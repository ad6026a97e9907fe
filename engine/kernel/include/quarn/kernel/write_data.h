#pragma once

#include "quarn/core/referrable.h"
#include "quarn/sys/sys_types.h"

#include <cstdint>

namespace quarn {

// A counted write stream handed out by the file system.
class IWriteData : public core::IReferrable {
public:
    virtual ~IWriteData() = default;
    // The content's size; asking never moves the write position.
    virtual std::uint32_t GetSize() = 0;
    virtual std::uint32_t GetPos() = 0;
    // As IReadData::Seek.
    virtual bool Seek(std::int32_t offset, sys::seek_at origin) = 0;
    // Bytes written, at most count. A memory or buffer stream standing past its
    // size writes at the size.
    virtual std::uint32_t Write(const void* source, std::uint32_t count) = 0;
    // True when everything written so far has reached its destination.
    virtual bool Flush() = 0;
};

} // namespace quarn
