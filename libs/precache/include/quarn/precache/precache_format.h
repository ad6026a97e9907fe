#pragma once

#include <cstdint>
#include <string>

// The texture precache file: written by the precache writer tool, read by the
// engine's precache texture cache. All integers are little-endian:
//   "VESK", "txpc", version u32, record count u32, then the records;
//   record: width u16, height u16, F u16 (alias length + 1), L u16 (file name
//   length + 1), map length M u32, resident u8, mipmap u8, gray u8, no_hd u8,
//   a name block of F + L bytes (the alias, zero-terminated, at 0; the image
//   file name, zero-terminated, at F), M map bytes.
// The map has a bit per picture pixel, i = y * width + x from the top, bit i being
// bit (i mod 8) of byte i / 8; a set bit is a transparent pixel.
namespace quarn::precache {

inline constexpr char magic[4] = { 'V', 'E', 'S', 'K' };
inline constexpr char tag[4] = { 't', 'x', 'p', 'c' };
inline constexpr std::uint32_t version = 1;
inline constexpr std::uint32_t header_size = 16;
inline constexpr std::uint32_t record_head_size = 16;

// The high-resolution variant of an image file, which a record's no_hd flag says
// is missing: "_hd" before the first '.' ("textures/a.b.png" gives
// "textures/a_hd.b.png"); empty when the name has no '.'.
std::string HdName(const std::string& file);

} // namespace quarn::precache
