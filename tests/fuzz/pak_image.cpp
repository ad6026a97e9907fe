#include "pak_image.h"

#include "quarn/pak/pak_cipher.h"
#include "quarn/pak/pak_format.h"
#include "quarn/pak/pak_writer.h"

#include <cstring>
#include <zlib.h>

namespace quarn::test {

namespace {

// Plain tables larger than this are left to the plain mutations.
constexpr std::uint32_t k_max_table = 1u << 20;

} // namespace

bool PakImage::Parse(const std::uint8_t* data, std::size_t size, const std::string& key)
{
    if (size < pak::header_size || std::memcmp(data, pak::magic, sizeof pak::magic) != 0)
        return false;
    const std::uint64_t offset = pak::GetU32(data + 8);
    if (offset < pak::header_size || offset + 4 > size)
        return false;
    const std::uint64_t sizes = offset + 4 + pak::GetU32(data + offset);
    if (sizes + 8 > size)
        return false;
    const std::uint32_t unpacked = pak::GetU32(data + sizes);
    const std::uint32_t packed = pak::GetU32(data + sizes + 4);
    if (unpacked == 0 || unpacked > k_max_table || packed > size - sizes - 8)
        return false;

    std::vector<std::uint8_t> stream(data + sizes + 8, data + sizes + 8 + packed);
    pak::CryptInfo info;
    if (!pak::MakeCryptInfo(key, pak::table_name, nullptr, info))
        return false;
    pak::Decrypt(stream.data(), packed, info);
    std::vector<std::uint8_t> table(unpacked);
    uLongf length = unpacked;
    if (uncompress(table.data(), &length, stream.data(), packed) != Z_OK || length != unpacked)
        return false;

    _key = key;
    _head.assign(data, data + offset);
    _table = std::move(table);
    return true;
}

std::vector<std::string> PakImage::Names() const
{
    std::vector<std::string> names;
    if (_table.size() < 4)
        return names;
    const std::uint32_t count = pak::GetU32(_table.data());
    std::size_t at = 4;
    for (std::uint32_t i = 0; i < count && at + pak::entry_fields_size < _table.size(); ++i) {
        at += pak::entry_fields_size;
        const auto* name = reinterpret_cast<const char*>(_table.data() + at);
        const void* end = std::memchr(name, 0, _table.size() - at);
        if (!end)
            break;
        names.emplace_back(name, static_cast<const char*>(end));
        at += names.back().size() + 1;
    }
    return names;
}

std::vector<std::uint8_t> PakImage::WithTable(const std::vector<std::uint8_t>& plain) const
{
    std::vector<std::uint8_t> image = _head;
    const std::vector<std::uint8_t> table = pak::CPakWriter::SealTable(_key, plain);
    image.insert(image.end(), table.begin(), table.end());
    return image;
}

} // namespace quarn::test
