#include "inflater.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quarn::kernel_impl {

CInflater::~CInflater()
{
    if (_ready)
        inflateEnd(&_stream);
}

bool CInflater::Start(const std::uint8_t* packed, std::uint32_t packed_size)
{
    if (_ready) {
        if (inflateReset(&_stream) != Z_OK)
            return false;
    } else {
        _stream = z_stream {};
        if (inflateInit(&_stream) != Z_OK)
            return false;
        _ready = true;
    }
    _stream.next_in = const_cast<Bytef*>(packed);
    _stream.avail_in = packed_size;
    return true;
}

CInflater::Result CInflater::Finish(int result, std::uint32_t size)
{
    // A full output with the stream not yet at its end: one more byte shows
    // whether the stream is longer than stated.
    std::uint8_t spare = 0;
    while (result == Z_OK && _stream.total_out == size) {
        _stream.next_out = &spare;
        _stream.avail_out = 1;
        result = inflate(&_stream, Z_NO_FLUSH);
    }
    return result == Z_STREAM_END && _stream.total_out == size ? Result::whole : Result::broken;
}

CInflater::Result CInflater::Inflate(const std::uint8_t* packed, std::uint32_t packed_size,
    std::uint32_t size, std::unique_ptr<std::uint8_t[]>& out)
{
    out.reset();
    if (!Start(packed, packed_size))
        return Result::no_memory;
    if (size > kDirectLimit || size > std::uint64_t(packed_size) * kMaxRatio)
        return InflateGrowing(size, out);

    out.reset(new (std::nothrow) std::uint8_t[size ? size : 1]);
    if (!out)
        return Result::no_memory;
    _stream.next_out = out.get();
    _stream.avail_out = size;
    int result = Z_OK;
    while (result == Z_OK && _stream.avail_out > 0)
        result = inflate(&_stream, Z_NO_FLUSH);
    const Result whole = Finish(result, size);
    if (whole != Result::whole)
        out.reset();
    return whole;
}

CInflater::Result CInflater::InflateGrowing(std::uint32_t size, std::unique_ptr<std::uint8_t[]>& out)
{
    std::uint32_t capacity = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(size, std::uint64_t(_stream.avail_in) * 4 + 4096));
    out.reset(new (std::nothrow) std::uint8_t[capacity]);
    if (!out)
        return Result::no_memory;
    int result = Z_OK;
    while (result == Z_OK && _stream.total_out < size) {
        if (_stream.total_out == capacity) {
            const auto grown
                = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, std::uint64_t(capacity) * 2));
            std::unique_ptr<std::uint8_t[]> larger(new (std::nothrow) std::uint8_t[grown]);
            if (!larger) {
                out.reset();
                return Result::no_memory;
            }
            std::memcpy(larger.get(), out.get(), capacity);
            out = std::move(larger);
            capacity = grown;
        }
        _stream.next_out = out.get() + _stream.total_out;
        _stream.avail_out = capacity - static_cast<std::uint32_t>(_stream.total_out);
        result = inflate(&_stream, Z_NO_FLUSH);
    }
    const Result whole = Finish(result, size);
    if (whole != Result::whole)
        out.reset();
    return whole;
}

} // namespace quarn::kernel_impl
