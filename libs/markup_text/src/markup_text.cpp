#include "markup_text/markup_text.h"

namespace markup_text {

const char* MarkupText::Entity(char c, Dialect dialect)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return dialect == Dialect::xml ? "&apos;" : "&#39;";
    default:
        return nullptr;
    }
}

void MarkupText::Append(std::string& out, const std::string& text, Dialect dialect)
{
    for (const char c : text) {
        if (const char* entity = Entity(c, dialect))
            out += entity;
        else
            out += c;
    }
}

std::string MarkupText::Html(const std::string& text, bool line_breaks)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n' && line_breaks)
            out += "<br>";
        else if (const char* entity = Entity(c, Dialect::html))
            out += entity;
        else
            out += c;
    }
    return out;
}

} // namespace markup_text
