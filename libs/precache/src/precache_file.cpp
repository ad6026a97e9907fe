#include "quarn/precache/precache_file.h"

#include "quarn/precache/precache_file_reader.h"

namespace quarn::precache {

namespace {

constexpr std::uint32_t k_max_u16 = 0xFFFF;

void PutTag(std::vector<std::uint8_t>& out, const char (&four)[4])
{
    for (const char c : four)
        out.push_back(static_cast<std::uint8_t>(c));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

bool CPrecacheFile::Encode(
    const std::vector<Record>& records, std::vector<std::uint8_t>& out, std::string& error)
{
    out.clear();
    PutTag(out, magic);
    PutTag(out, tag);
    PutU32(out, version);
    PutU32(out, static_cast<std::uint32_t>(records.size()));
    for (const Record& r : records) {
        const std::string what = "texture '" + r.alias + "'";
        if (r.alias.empty() || r.file.empty()) {
            error = what + " needs an alias and a file";
            return false;
        }
        if (r.alias.find('\0') != std::string::npos || r.file.find('\0') != std::string::npos) {
            error = what + " has a zero byte in its names";
            return false;
        }
        if (r.alias.size() + 1 > k_max_u16 || r.file.size() + 1 > k_max_u16) {
            error = what + " has a name longer than the format holds";
            return false;
        }
        if (r.width > k_max_u16 || r.height > k_max_u16) {
            error = what + " is larger than 65535 pixels on a side";
            return false;
        }
        if (r.map.size() > 0xFFFFFFFFu) {
            error = what + " has a transparency map too large for the format";
            return false;
        }
        PutU16(out, r.width);
        PutU16(out, r.height);
        PutU16(out, static_cast<std::uint32_t>(r.alias.size() + 1));
        PutU16(out, static_cast<std::uint32_t>(r.file.size() + 1));
        PutU32(out, static_cast<std::uint32_t>(r.map.size()));
        out.push_back(r.resident ? 1 : 0);
        out.push_back(r.mipmap ? 1 : 0);
        out.push_back(r.gray ? 1 : 0);
        out.push_back(r.no_hd ? 1 : 0);
        out.insert(out.end(), r.alias.begin(), r.alias.end());
        out.push_back(0);
        out.insert(out.end(), r.file.begin(), r.file.end());
        out.push_back(0);
        out.insert(out.end(), r.map.begin(), r.map.end());
    }
    return true;
}

bool CPrecacheFile::Decode(
    const std::vector<std::uint8_t>& bytes, std::vector<Record>& out, std::string& error)
{
    out.clear();
    if (bytes.size() > 0xFFFFFFFFu) {
        error = "larger than the format holds";
        return false;
    }
    CPrecacheFileReader reader;
    if (!reader.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
        error = reader.error();
        return false;
    }
    CPrecacheFileReader::Record read;
    for (;;) {
        const std::uint32_t index = reader.index();
        switch (reader.Next(read)) {
        case CPrecacheFileReader::Step::end:
            return true;
        case CPrecacheFileReader::Step::corrupt:
            error = "record " + std::to_string(index) + ": " + reader.error();
            return false;
        case CPrecacheFileReader::Step::record:
            break;
        }
        Record r;
        r.alias = read.alias;
        r.file = read.file;
        r.width = read.width;
        r.height = read.height;
        r.resident = read.resident;
        r.mipmap = read.mipmap;
        r.gray = read.gray;
        r.no_hd = read.no_hd;
        if (read.map)
            r.map.assign(read.map, read.map + read.map_length);
        out.push_back(std::move(r));
    }
}

} // namespace quarn::precache
