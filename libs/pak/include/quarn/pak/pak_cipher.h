#pragma once

#include <cstdint>
#include <string>

// The pak's cipher. It only keeps content from being read at a glance; it makes
// no claim of secrecy. A key stream (xorshift128+) is seeded from the pak key,
// the file's name and the file's 16-byte salt, and XORed over the bytes, so
// enciphering and deciphering are the same step.
namespace quarn::pak {

// The key stream's state.
struct CryptInfo {
    std::uint64_t state[2] = { 0, 0 };
};
static_assert(sizeof(CryptInfo) == 16, "the cipher state is 16 bytes");

// Seeds info from the key, the name (the table passes table_name) and the salt
// (salt_size bytes, or null for the table). False for a null name.
bool MakeCryptInfo(const std::string& key, const char* name, const std::uint8_t* salt, CryptInfo& info);

// XORs length bytes in place with the key stream and advances it. A block is
// enciphered and deciphered by one call each: the stream moves in 8-byte steps,
// so splitting a block into calls changes the result unless every call but the
// last covers a multiple of 8 bytes.
void Decrypt(std::uint8_t* data, std::uint32_t length, CryptInfo& info);

} // namespace quarn::pak
