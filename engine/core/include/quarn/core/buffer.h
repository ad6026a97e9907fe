#pragma once

#include "quarn/core/referrable.h"

#include <cstdint>

namespace quarn::core {

// A counted, growable byte block.
class buffer : public IReferrable, public referrable {
public:
    buffer() = default;
    ~buffer() override;
    buffer(const buffer&) = delete;
    buffer& operator=(const buffer&) = delete;

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }

    // Allocates exactly n bytes (none for 0), keeping the first min(size, n);
    // afterwards size is min(old size, n) and capacity n.
    std::uint8_t* reserve(std::uint32_t n);
    // Size becomes n. Growing past the capacity keeps the bytes only when keep is set.
    std::uint8_t* resize(std::uint32_t n, bool keep);
    // Releases the block.
    void free();

    std::uint8_t* data() { return _data; }
    const std::uint8_t* data() const { return _data; }
    std::uint32_t size() const { return _size; }
    std::uint32_t capacity() const { return _capacity; }

private:
    std::uint8_t* _data = nullptr;
    std::uint32_t _size = 0;
    std::uint32_t _capacity = 0;
};

} // namespace quarn::core
