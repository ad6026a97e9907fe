/*
 * Encodes bytes as Base64 in one pass, taking three bytes at a time as a 24-bit group.
 */
#include "base64.h"

namespace quarn::desktop {

namespace {

constexpr char k_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t k_line_characters = 64;

} // namespace

std::string Base64Encode(const void* bytes, std::size_t length, bool separate_lines)
{
    const auto* in = static_cast<const unsigned char*>(bytes);
    std::string out;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    const std::size_t characters = (length + 2) / 3 * 4;
    out.reserve(characters + (separate_lines ? characters / k_line_characters * 2 : 0));
    std::size_t on_line = 0;
    for (std::size_t at = 0; at < length; at += 3) {
        // Breaking before the next group leaves no break at the end: 48 bytes give one bare line.
        if (separate_lines && on_line == k_line_characters) {
            out += "\r\n";
            on_line = 0;
        }
        const std::size_t left = length - at;
        // Missing bytes count as zero: a lone 'M' gives 0x4D0000, hence "TQ==".
        const unsigned long group = (static_cast<unsigned long>(in[at]) << 16)
            | (left > 1 ? static_cast<unsigned long>(in[at + 1]) << 8 : 0) | (left > 2 ? in[at + 2] : 0);
        out += k_alphabet[(group >> 18) & 63];
        out += k_alphabet[(group >> 12) & 63];
        out += left > 1 ? k_alphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? k_alphabet[group & 63] : '=';
        on_line += 4;
    }
    return out;
}

} // namespace quarn::desktop
