#include "velmora/model/archives/image_frame.h"

#include <cstring>

namespace {

// Class versions are small numbers; a larger one is damage.
constexpr std::uint32_t k_largest_version = 0xFFFF;

template <class T> T ReadAt(const char* data, std::size_t at)
{
    T value {};
    std::memcpy(&value, data + at, sizeof value);
    return value;
}

bool IsTrackingByte(char c)
{
    return c == 0 || c == 1;
}

} // namespace

CImageFrame::CImageFrame(const char* data, std::size_t size)
{
    if (size < k_preamble)
        return;
    _preamble = true;
    _tracking_reads = IsTrackingByte(data[0]);
    _version = ReadAt<std::uint32_t>(data, 1);
    std::size_t at = k_preamble;
    std::size_t sections = 0;
    while (size - at >= sizeof(std::uint64_t)) {
        const auto length = ReadAt<std::uint64_t>(data, at);
        if (length > size - at - sizeof length)
            break;
        at += sizeof length + static_cast<std::size_t>(length);
        ++sections;
    }
    _first_fits = sections > 0;
    _whole_sections = at == size ? sections : 0;
    _inline_preamble = size - k_preamble >= k_preamble && IsTrackingByte(data[k_preamble])
        && ReadAt<std::uint32_t>(data, k_preamble + 1) <= k_largest_version;
}

namespace {

template <class Bytes> std::size_t MendBytes(Bytes& image)
{
    if (image.size() >= CImageFrame::k_preamble)
        image[0] = 0;
    return CImageFrame(image.data(), image.size()).GetWholeSections();
}

} // namespace

std::size_t CImageFrame::Mend(std::string& image)
{
    return MendBytes(image);
}

std::size_t CImageFrame::Mend(std::vector<char>& image)
{
    return MendBytes(image);
}

std::size_t CImageFrame::MendLength(std::vector<char>& image)
{
    const char* data = image.data();
    const std::size_t size = image.size();
    if (size < k_preamble + sizeof(std::uint64_t))
        return 0;
    const CImageFrame frame(data, size);
    // Only this version's sections are known by their number. (A damaged
    // length may leave texts that fill the image in another number.)
    if (frame.GetWholeSections() == k_sections || frame.GetVersion() != k_first_sectioned)
        return 0;
    // How many sections from each place on fill the image exactly, each
    // text beginning with its class preamble (-1: they do not). A run of
    // lengths found by chance inside a text almost never does.
    const auto begins_text = [data, size](std::size_t text, std::uint64_t length) {
        return length >= k_preamble && length <= size - text && IsTrackingByte(data[text])
            && ReadAt<std::uint32_t>(data, text + 1) <= k_largest_version;
    };
    std::vector<int> sections_from(size + 1, -1);
    sections_from[size] = 0;
    for (std::size_t at = size - sizeof(std::uint64_t) + 1; at-- > k_preamble;) {
        const auto length = ReadAt<std::uint64_t>(data, at);
        const std::size_t text = at + sizeof length;
        if (begins_text(text, length) && sections_from[text + length] >= 0)
            sections_from[at] = sections_from[text + length] + 1;
    }
    std::size_t at = k_preamble;
    for (std::size_t section = 0; section < k_sections && size - at >= sizeof(std::uint64_t); ++section) {
        const auto length = ReadAt<std::uint64_t>(data, at);
        // The first section where a length one byte from the saved one
        // reaches such a run is the damaged one, where only one such does.
        std::size_t found = 0;
        std::uint64_t mended = 0;
        for (std::size_t byte = 0; byte < sizeof length; ++byte) {
            for (std::uint64_t value = 0; value < 256; ++value) {
                const std::uint64_t other
                    = (length & ~(std::uint64_t { 0xFF } << (8 * byte))) | value << (8 * byte);
                if (other == length)
                    continue;
                // The mended section's own text, then the ones after it.
                const std::size_t text = at + sizeof other;
                if (!begins_text(text, other) || sections_from[text + other] < 0
                    || section + 1 + static_cast<std::size_t>(sections_from[text + other]) != k_sections)
                    continue;
                ++found;
                mended = other;
            }
        }
        if (found == 1) {
            std::memcpy(image.data() + at, &mended, sizeof mended);
            return section + 1;
        }
        if (found > 1 || length > size - at - sizeof length)
            return 0;
        at += sizeof length + static_cast<std::size_t>(length);
    }
    return 0;
}

bool CImageFrame::IsPlausible() const
{
    if (!_preamble || !_tracking_reads)
        return false;
    if (_whole_sections > 0)
        return true;
    return _version <= k_largest_version && (_first_fits || _inline_preamble);
}
