#include "velmora/model/archives/image_frame.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A section's text: its class preamble (untracked, version 1), then bytes.
std::string SectionText(const std::string& body)
{
    return std::string("\0\1\0\0\0", 5) + body;
}

std::string LengthBytes(std::uint64_t length)
{
    std::string bytes(sizeof length, '\0');
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes;
}

// An image of the sectioned version holding the texts.
std::vector<char> SectionedImage(
    const std::vector<std::string>& texts, std::uint32_t version = CImageFrame::k_first_sectioned)
{
    std::string bytes(1, '\0');
    bytes.append(reinterpret_cast<const char*>(&version), sizeof version);
    for (const std::string& text : texts)
        bytes += LengthBytes(text.size()) + text;
    return std::vector<char>(bytes.begin(), bytes.end());
}

// A damaged section length is set back where one value a byte from it reaches
// the sections after it; where two do, which one cannot be told and nothing
// is changed.
TEST(ImageFrame, ASectionLengthIsMendedOnlyWhereOneValueReachesTheSectionsAfterIt)
{
    const std::vector<std::string> plain = { SectionText(std::string(59, 'a')), SectionText("b"),
        SectionText("cc"), SectionText("ddd"), SectionText("e"), SectionText("ff") };
    // The second text ends in bytes that read as a section of their own,
    // reached from the first length by another value of its low byte.
    std::vector<std::string> inner = plain;
    inner[1] = SectionText(std::string(19, 'b') + LengthBytes(SectionText("zz").size()) + SectionText("zz"));
    const std::size_t first_length_at = CImageFrame::k_preamble;
    const struct {
        const char* what;
        std::vector<char> image;
        std::size_t damaged_at; // the byte changed, none past the image
        unsigned char to;
        std::size_t answer;
        bool mended; // the saved image back
    } cases[] = {
        { "a whole image", SectionedImage(plain), SIZE_MAX, 0, 0, true },
        { "the first length's low byte", SectionedImage(plain), first_length_at, 0x50, 1, true },
        { "the fourth length's second byte", SectionedImage(plain),
            first_length_at + 3 * 8 + plain[0].size() + plain[1].size() + plain[2].size() + 1, 0x10, 4,
            true },
        { "a length reaching two runs of sections", SectionedImage(inner), first_length_at, 0x50, 0, false },
        { "an image of the versions before sections", SectionedImage(plain, 102), first_length_at, 0x50, 0,
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> image = c.image;
        if (c.damaged_at != SIZE_MAX)
            image[c.damaged_at] = static_cast<char>(c.to);
        const std::vector<char> damaged = image;
        EXPECT_EQ(CImageFrame::MendLength(image), c.answer);
        EXPECT_EQ(image, c.mended ? c.image : damaged);
    }
}

} // namespace
