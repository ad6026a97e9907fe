/*
 * Feeds one CInflater a table of zlib streams and checks the verdict and the output buffer for
 * each. The streams are built on the spot with zlib, except for one block of bytes that is not a
 * stream. A row states a size equal to the content's, one byte above or one below, and expects
 * `whole` only when stream and size agree. The rows run in order on the same object, so a row
 * after a broken one also checks that its state was reset.
 */
#include "file_system/impl/inflater.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace quarn::test {
namespace {

using kernel_impl::CInflater;

// compressBound gives the worst-case size, compress2 overwrites `length` with the bytes really
// written, and the resize drops the unused tail. Empty content still gives a stream of a few
// bytes.
std::vector<std::uint8_t> Deflate(const std::string& content)
{
    uLongf length = compressBound(static_cast<uLong>(content.size()));
    std::vector<std::uint8_t> packed(length);
    compress2(packed.data(), &length, reinterpret_cast<const Bytef*>(content.data()),
        static_cast<uLong>(content.size()), Z_BEST_COMPRESSION);
    packed.resize(length);
    return packed;
}

// One inflater reads stream after stream, whole or broken, allocated at once or
// grown past the direct limit: a broken stream leaves nothing behind for the next.
TEST(Inflater, StatedSizesMustMatchOnBothPathsAndTheStateIsReused)
{
    std::string text;
    // The number depends on the length so far, so the lines differ: the first is 17 bytes with
    // kind 0, the second has kind 17 % 13 = 4.
    while (text.size() < 5000)
        text += "<Chip kind=\"" + std::to_string(text.size() % 13) + "\"/>\n";
    const std::string beyond_limit(CInflater::kDirectLimit + 4096, 'z');
    const std::vector<std::uint8_t> garbage(300, 0x5a);
    struct {
        const char* what;
        // A reference, so the long strings aren't copied; the temporary in the "empty" row lives
        // as long as the array.
        const std::string& content;
        const std::vector<std::uint8_t>* packed; // null: the content deflated
        int stated_delta; // the stated size against the content's
        CInflater::Result result;
    } const cases[] = {
        { "exact", text, nullptr, 0, CInflater::Result::whole },
        { "one byte more stated", text, nullptr, 1, CInflater::Result::broken },
        { "one byte less stated", text, nullptr, -1, CInflater::Result::broken },
        { "not a stream", text, &garbage, 0, CInflater::Result::broken },
        { "exact after a broken one", text, nullptr, 0, CInflater::Result::whole },
        { "grown, exact", beyond_limit, nullptr, 0, CInflater::Result::whole },
        { "grown, one byte more stated", beyond_limit, nullptr, 1, CInflater::Result::broken },
        { "grown, one byte less stated", beyond_limit, nullptr, -1, CInflater::Result::broken },
        { "empty", std::string(), nullptr, 0, CInflater::Result::whole },
    };
    CInflater inflater;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> packed = c.packed ? *c.packed : Deflate(c.content);
        // The sum is done in int so that a delta of -1 subtracts one before the result becomes
        // unsigned.
        const auto size = static_cast<std::uint32_t>(static_cast<int>(c.content.size()) + c.stated_delta);
        std::unique_ptr<std::uint8_t[]> out;
        ASSERT_EQ(
            inflater.Inflate(packed.data(), static_cast<std::uint32_t>(packed.size()), size, out), c.result);
        if (c.result == CInflater::Result::whole) {
            // Holds for the empty row too: a whole stream of zero bytes still hands over a buffer,
            // so null means broken.
            ASSERT_TRUE(out);
            EXPECT_EQ(std::memcmp(out.get(), c.content.data(), c.content.size()), 0);
        } else {
            EXPECT_FALSE(out);
        }
    }
}

} // namespace
} // namespace quarn::test
