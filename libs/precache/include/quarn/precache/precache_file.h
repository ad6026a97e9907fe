#pragma once

#include "quarn/precache/precache_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::precache {

// A whole texture precache file (precache_format.h) as records that own their
// names and maps: what the precache writer encodes and tests read back.
class CPrecacheFile {
public:
    struct Record {
        std::string alias;
        std::string file; // the image the engine decodes on first use
        std::uint32_t width = 0; // the picture's size
        std::uint32_t height = 0;
        bool resident = false; // never discarded
        bool mipmap = false;
        bool gray = false; // the file's pixels are gray already
        bool no_hd = true; // there is no "_hd" variant of the file
        std::vector<std::uint8_t> map; // empty: no transparency map
    };

    // The whole file. False, with the reason in error, when a record does not fit
    // the format: an empty alias or file, a size or name past 16 bits, a map past
    // 32 bits.
    static bool Encode(
        const std::vector<Record>& records, std::vector<std::uint8_t>& out, std::string& error);
    // Reads a whole file back with the engine's reader, checking magic, tag and
    // that every record lies within the bytes. False, with the reason in error,
    // for anything else.
    static bool Decode(const std::vector<std::uint8_t>& bytes, std::vector<Record>& out, std::string& error);
};

} // namespace quarn::precache
