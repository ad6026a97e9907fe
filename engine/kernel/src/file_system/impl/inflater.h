#pragma once

#include <cstdint>
#include <memory>
#include <zlib.h>

namespace quarn::kernel_impl {

// Inflates zlib streams that must come to exactly a stated size, reusing one
// inflate state for every stream.
class CInflater {
public:
    enum class Result { whole, broken, no_memory };

    CInflater() = default;
    ~CInflater();
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;

    // A stated size within kDirectLimit, and within what the packed bytes can
    // inflate to, is allocated at once and inflated into; a larger claim grows
    // its output from a guess, doubling only while data keeps coming, so that a
    // size the pak merely claims never sizes a large allocation. A stream that
    // ends short of `size` or runs past it is broken (and `out` is empty).
    Result Inflate(const std::uint8_t* packed, std::uint32_t packed_size, std::uint32_t size,
        std::unique_ptr<std::uint8_t[]>& out);

    static constexpr std::uint32_t kDirectLimit = 16u << 20;
    // What deflate can reach at most per packed byte (runs of one byte).
    static constexpr std::uint64_t kMaxRatio = 1032;

private:
    // The state, made on first use and reset for each stream; false when zlib cannot.
    bool Start(const std::uint8_t* packed, std::uint32_t packed_size);
    Result InflateGrowing(std::uint32_t size, std::unique_ptr<std::uint8_t[]>& out);
    // Ends a stream that filled `size` bytes: whole when nothing more comes.
    Result Finish(int result, std::uint32_t size);

    z_stream _stream {};
    bool _ready = false;
};

} // namespace quarn::kernel_impl
