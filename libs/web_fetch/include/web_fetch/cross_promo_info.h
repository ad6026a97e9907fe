#pragma once

#include <cstddef>
#include <string>

namespace net {

// The cross-promotion description ("info.json"), as checked for use.
struct CrossPromoInfo {
    static constexpr std::size_t k_max_bytes = 16 * 1024;

    int revision = 0;
    // Opened when the player takes the banner; empty for null or missing.
    std::string link;
    // The banner and ribbon images' addresses; empty for null or missing.
    std::string image;
    std::string ribbon;

    // A JSON object with "revision" a whole number from 0 and "link", "image" and
    // "ACTION" each an http(s) address, null or missing. Anything
    // else refuses the whole (false, error says why): no other kind of address
    // from a download is ever opened or fetched.
    static bool Read(const std::string& text, CrossPromoInfo& out, std::string& error);
};

} // namespace net
