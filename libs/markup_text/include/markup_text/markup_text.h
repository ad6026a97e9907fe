#pragma once

#include <string>

namespace markup_text {

// Text set into XML or HTML: each character markup reads (& < > " ') is written
// as its entity, so the text can neither end an attribute nor open a tag.
class MarkupText {
public:
    // How an apostrophe is written: XML's entity, or the numeric reference,
    // since HTML 4 has no &apos;.
    enum class Dialect { xml, html };

    // The entity that stands for c, or null when c stands for itself.
    static const char* Entity(char c, Dialect dialect);

    static void Append(std::string& out, const std::string& text, Dialect dialect);

    // Text for an HTML page; with line_breaks a line break becomes <br>.
    static std::string Html(const std::string& text, bool line_breaks);
};

} // namespace markup_text
