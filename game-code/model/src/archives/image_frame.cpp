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

bool CImageFrame::IsPlausible() const
{
    if (!_preamble || !_tracking_reads)
        return false;
    if (_whole_sections > 0)
        return true;
    return _version <= k_largest_version && (_first_fits || _inline_preamble);
}
