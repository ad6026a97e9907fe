#include "graphics/impl/ogl_frame_fingerprint.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A quad's hash stands for its vertices in the frame's fingerprint and in the
// tiles' hashes: a byte it missed would leave a changed quad undrawn.

namespace quarn::test {
namespace {

using kernel_impl::COglFrameFingerprint;

std::vector<unsigned char> Bytes(std::size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    return bytes;
}

// Every bit of every byte changes the hash: in each lane, in the words past the
// lanes and in a tail shorter than a word.
TEST(OglFrameFingerprint, EveryBitOfTheBytesChangesTheHash)
{
    // A quad's four vertices; a count; lanes and a tail; lanes, words and a tail.
    for (const std::size_t size :
        { std::size_t { 96 }, std::size_t { 4 }, std::size_t { 35 }, std::size_t { 53 } }) {
        SCOPED_TRACE("size " + std::to_string(size));
        std::vector<unsigned char> bytes = Bytes(size);
        const std::uint64_t hash = COglFrameFingerprint::HashOf(bytes.data(), size);
        for (std::size_t at = 0; at < size; ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                bytes[at] ^= static_cast<unsigned char>(1u << bit);
                EXPECT_NE(COglFrameFingerprint::HashOf(bytes.data(), size), hash)
                    << "byte " << at << " bit " << bit;
                bytes[at] ^= static_cast<unsigned char>(1u << bit);
            }
        }
    }
}

// Bytes followed by zeros are other bytes: a shorter run does not hash as its
// zero-padded longer one, nor the same words in another lane order.
TEST(OglFrameFingerprint, LengthAndOrderCount)
{
    std::vector<unsigned char> bytes = Bytes(40);
    bytes.resize(48, 0);
    EXPECT_NE(COglFrameFingerprint::HashOf(bytes.data(), 40), COglFrameFingerprint::HashOf(bytes.data(), 48));
    EXPECT_NE(COglFrameFingerprint::HashOf(bytes.data(), 0), COglFrameFingerprint::HashOf(bytes.data(), 8));
    std::vector<unsigned char> swapped = bytes;
    for (int i = 0; i < 8; ++i)
        std::swap(swapped[i], swapped[8 + i]);
    EXPECT_NE(
        COglFrameFingerprint::HashOf(bytes.data(), 32), COglFrameFingerprint::HashOf(swapped.data(), 32));
}

} // namespace
} // namespace quarn::test
