/*
 * Decides which UTF-8 strings may stand as player names and turns arbitrary bytes into one. The
 * checks and the maker walk the bytes through one decoder, which moves the caller's position on.
 * The wider check refuses control codes and '|' and limits the length; the narrower looks only at
 * whether each character is one the maker itself may write.
 */
#include "velmora/model/user/player_name.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace player_name {
namespace {

// The code point of the UTF-8 sequence at at, moving at past it; false for a
// sequence that is malformed, cut, longer than it needs to be, or a surrogate.
bool Decode(const std::string& text, std::size_t& at, std::uint32_t& code)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        ++at;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return false;
    }
    // Checked before the loop, which would otherwise read past the end of a cut sequence.
    if (text.size() - at < length)
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (next & 0x3Fu);
    }
    // Indexed by length, the least code that needs so many bytes: E0 80 AF decodes to 0x2F, below
    // 0x800, and is refused.
    constexpr std::uint32_t k_least[] = { 0, 0, 0x80, 0x800, 0x10000 };
    // The position moves even when the range check then fails, so a caller that goes on must
    // restore it.
    at += length;
    return code >= k_least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

bool IsControl(std::uint32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

void Append(std::string& text, std::uint32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
        return;
    }
    // Two bytes reach only to 0x7FF, enough for the codes IsTyped lets through: 0xE9 becomes C3
    // A9.
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
}

} // namespace

bool IsTyped(std::uint32_t code)
{
    return (code >= 0x20 && code < 0x7F && code != '|')
        || (code >= 0xC0 && code <= 0xFF && code != 0xD7 && code != 0xF7);
}

bool IsValid(const std::string& name)
{
    // The empty test comes first because front() and back() need a character.
    if (name.empty() || name.size() > k_longest_bytes || name.front() == ' ' || name.back() == ' ')
        return false;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size();) {
        std::uint32_t code = 0;
        if (!Decode(name, at, code) || IsControl(code) || code == '|' || ++characters > k_longest)
            return false;
    }
    return true;
}

bool IsTypeable(const std::string& name)
{
    for (std::size_t at = 0; at < name.size();) {
        std::uint32_t code = 0;
        if (!Decode(name, at, code) || !IsTyped(code))
            return false;
    }
    return true;
}

std::string MadeFrom(const std::string& bytes, const std::function<bool(const std::string&)>& in_use)
{
    std::vector<std::uint32_t> codes;
    for (std::size_t at = 0; at < bytes.size();) {
        std::uint32_t code = 0;
        const std::size_t from = at;
        if (!Decode(bytes, at, code)) {
            // Only one byte is given up, so a good character right after a stray lead byte is
            // still read.
            at = from + 1;
            code = ' ';
        }
        if (!IsTyped(code))
            code = ' ';
        // No blank to begin with, and none twice.
        if (code == ' ' && (codes.empty() || codes.back() == ' '))
            continue;
        codes.push_back(code);
    }
    while (!codes.empty() && codes.back() == ' ')
        codes.pop_back();
    const auto text = [&codes](std::size_t length) {
        std::string name;
        for (std::size_t i = 0; i < length; ++i)
            Append(name, codes[i]);
        // Cutting at a length can leave a blank at the end.
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        return name.empty() ? std::string("Player") : name;
    };
    const std::size_t length = std::min(codes.size(), k_longest);
    std::string name = text(length);
    for (unsigned number = 2; in_use(name); ++number) {
        const std::string suffix = " " + std::to_string(number);
        // Each try cuts the original codes anew, so suffixes don't pile up: "Anna", "Anna 2",
        // "Anna 3". The suffix is ASCII, so its bytes count as characters.
        name = text(std::min(length, k_longest - suffix.size())) + suffix;
    }
    return name;
}

} // namespace player_name
