#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarn::unicode {

// Length of a UTF-8 sequence from its first byte: 1 for 0x00..0xBF and 0xFE..0xFF,
// 2 for 0xC0..0xDF, 3 for 0xE0..0xEF, 4 for 0xF0..0xF7, 5 for 0xF8..0xFB, 6 for 0xFC..0xFD.
extern const std::uint8_t utf8_size_by_leading_byte[256];

// Decodes the sequence at p, reading no byte at or past end; a sequence cut short
// by end decodes from the bytes present. Continuation bytes are not validated.
std::uint32_t to_utf32(const unsigned char* p, const unsigned char* end);
std::uint32_t to_utf32(std::string::const_iterator p, std::string::const_iterator end);

// Writes 1 to 4 bytes for code points up to 0x1FFFFF and answers how many;
// above that writes nothing and answers 0. out needs room for 4 bytes.
unsigned to_utf8(std::uint32_t code_point, unsigned char* out);

// Where to cut text to at most length bytes without splitting a sequence: length,
// or less when the bytes up to length end inside one. Bytes that follow no lead
// byte are left as they are.
std::size_t utf8_cut(const char* text, std::size_t length);

} // namespace quarn::unicode
