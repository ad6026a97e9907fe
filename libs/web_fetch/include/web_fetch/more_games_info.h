#pragma once

#include <cstddef>
#include <string>

namespace net {

// The more-games description ("info.json"), as checked for use.
struct MoreGamesInfo {
    // A description longer than this is refused before it is parsed.
    static constexpr std::size_t k_max_bytes = 16 * 1024;

    int revision = 0;
    // The badge word; false for null or missing.
    bool has_action = false;
    std::string action;
    // The page's rectangle; false when the description gives none that is usable.
    bool has_rect = false;
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // A JSON object with "revision" a whole number from 0; "action" text, null or
    // missing; "left", "top", "width", "height" numbers (all four or none). Anything
    // else, or a field of the wrong kind, refuses the whole (false, error says why).
    static bool Read(const std::string& text, MoreGamesInfo& out, std::string& error);
    // 0 none, 1 new, 2 update, 3 sale, for a description of this revision after the
    // one the player last saw.
    int ActionStatus(int displayed_revision) const;
};

} // namespace net
