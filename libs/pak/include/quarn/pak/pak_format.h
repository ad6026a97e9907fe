#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The resource pak's layout, shared by the file system that reads paks and the
// tool that builds them. Every integer is unsigned 32-bit little-endian; offsets
// are absolute from the start of the pak.
//
//   0   "VESK"                 magic
//   4   1                      version
//   8   table offset
//   ... each file's stored bytes: a 16-byte salt, then either a zlib stream
//       (packed) or the raw content, both enciphered
//   table offset: skip length N, N skipped bytes, unpacked table size U,
//       packed table size P, then P bytes: the enciphered zlib stream of the table
//
// The table (U bytes): entry count, then per entry packed flag, offset,
// unpacked size, stored size and the NUL-terminated normalised name.
namespace quarn::pak {

inline constexpr char magic[4] = { 'V', 'E', 'S', 'K' };
inline constexpr std::uint32_t version = 1;
inline constexpr std::uint32_t header_size = 12;
// The fixed part of a table entry, before its name.
inline constexpr std::uint32_t entry_fields_size = 16;
// The per-file salt that starts every stored file; a packed file's stored size
// counts it beyond the compressed bytes, a raw file's stored size is its size plus it.
inline constexpr std::uint32_t salt_size = 16;
// No deflate stream inflates to more than this many bytes per stored byte, so a
// size beyond it is a lie that must not size an allocation.
inline constexpr std::uint32_t max_inflate_ratio = 1032;
// The cipher key of the table and the files unless the file system's record names another.
inline constexpr const char* default_key = "Velmora orchard of quiet lanterns";
// Stands in for a file name when the table's key stream is set up.
inline constexpr const char* table_name = "<table>";

struct TableEntry {
    std::uint32_t packed = 0; // non-zero: the stored bytes after the salt are a zlib stream
    std::uint32_t offset = 0; // where the stored bytes (salt first) begin
    std::uint32_t unpacked_size = 0;
    std::uint32_t stored_size = 0;
    std::string name;
};

inline std::uint32_t GetU32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value);

// The form in which names are stored and looked up: '\\' becomes '/', every
// other byte is lowered. Nothing else changes.
void NormalizeName(std::string& out, const char* name);

// True when some component of the name, split at '/' or '\\', is "..".
bool HasParentStep(const char* name);

// The plain table bytes: the count, then every entry in the given order.
std::vector<std::uint8_t> EncodeTable(const std::vector<TableEntry>& entries);

} // namespace quarn::pak
