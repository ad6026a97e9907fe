#pragma once

// Text set into a page of our own: the characters HTML reads as markup are
// escaped; with line_breaks, a line break becomes <br>.
#include <string>

namespace quarn::desktop {

inline std::string HtmlText(const std::string& text, bool line_breaks)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += line_breaks ? "<br>" : "\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace quarn::desktop
