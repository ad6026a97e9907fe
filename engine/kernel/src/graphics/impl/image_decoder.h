#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::kernel_impl {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width*height*4 bytes, R,G,B,A, rows from the top, tightly packed
};

// Decodes PNG, JPEG, JPEG 2000 or PVR (PVRTC included) bytes; false when the bytes are none of them or
// broken. On false, out is left empty. A reason is logged as a warning when the log is available.
bool DecodeImage(const std::uint8_t* data, std::uint32_t size, DecodedImage& out);

// Largest width or height a decoder accepts; larger headers are treated as broken.
inline constexpr int k_max_decoded_image_side = 8192;

// Sizes out for width x height pixels (all zero). False, with out emptied, when a side is
// not in 1..k_max_decoded_image_side or the memory cannot be had.
bool PrepareDecodedImage(int width, int height, DecodedImage& out);

// Logs why a decoder refused its input (warning level, when the log is available),
// or keeps it in the string this thread redirected the refusals to.
void ReportImageDecodeFailure(const char* format_name, const char* reason);

// Sends this thread's refusals to reason instead of the log (null logs them
// again); answers the previous target. The log is the main thread's alone.
std::string* RedirectImageDecodeFailures(std::string* reason);

// The picture size a PNG or JPEG header gives, without decoding; false for any
// other bytes or a header that tells none.
bool ReadImageSize(const std::uint8_t* data, std::uint32_t size, int& width, int& height);

} // namespace quarn::kernel_impl
